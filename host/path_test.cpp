/*
 * Runs the path functions over tables of inputs and expected results, under POSIX and Windows
 * rules written out by hand. The table loops use EXPECT_EQ with the input path as the message, so
 * a wrong row is named and the rows after it still run. split_last takes no rules, so its rows
 * have one expected result for both hosts.
 */
#include "host/path.h"

#include <gtest/gtest.h>

namespace host {

// Both hosts' forms are pure rules: each is tested here, on any host.
TEST(HostPath, MapsSeparatorsAndDrivesUnderEachHostsRules) {
  // The values are separator and drive_as_mount, in the order of the struct; the fields left out
  // stay false.
  const platform::PathRules posix{'/', true};
  const platform::PathRules windows{'\\', false};
  struct Case {
    const char* dos;
    const char* posix;
    const char* windows;
  } cases[] = {
      {"tracks\\atlanta\\records.txt", "tracks/atlanta/records.txt", "tracks\\atlanta\\records.txt"},
      {"tracks/atlanta\\x", "tracks/atlanta/x", "tracks\\atlanta\\x"},
      {"f:\\games\\n2i\\*.rec", "/mnt/f/games/n2i/*.rec", "f:\\games\\n2i\\*.rec"},
      {"F:\\games", "/mnt/f/games", "F:\\games"},
      {"c:games", "/mnt/c/games", "c:games"},
      {"\\", "/", "\\"},
      {"", "", ""},
      {"1:\\x", "1:/x", "1:\\x"},  // not a drive letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_path(c.dos, posix), c.posix) << c.dos;
    EXPECT_EQ(host_path(c.dos, windows), c.windows) << c.dos;
  }
}

TEST(HostPath, SplitsAtTheLastSeparatorAndJoins) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"tracks\\atlanta\\records.txt", "tracks\\atlanta", "records.txt"},
      {"a/b\\c", "a/b", "c"},
      {"x.dat", "", "x.dat"},
      {"\\x.dat", "\\", "x.dat"},
      {"/x", "/", "x"},
      {"dir\\", "dir", ""},
      {"C:\\x.dat", "C:\\", "x.dat"},
      {"C:x.dat", "C:", "x.dat"},
      {"C:\\games\\x.dat", "C:\\games", "x.dat"},
  };
  // "dir\" ends in its separator, so its name is empty, while in "\x.dat" the separator is the
  // root and stays as the folder.
  for (const auto& c : cases) {
    SplitName split = split_last(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
  }
  const platform::PathRules posix{'/', true};
  const platform::PathRules windows{'\\', false};
  // An empty folder adds no separator, which would turn the relative "x" into "/x" at the root.
  EXPECT_EQ(join_path("", "x", posix), "x");
  EXPECT_EQ(join_path("/", "x", posix), "/x");
  EXPECT_EQ(join_path("a", "x", posix), "a/x");
  EXPECT_EQ(join_path("C:\\tmp", "dir2", windows), "C:\\tmp\\dir2");
  EXPECT_EQ(join_path("C:\\", "dir2", windows), "C:\\dir2");
  // A bare drive gets no separator, since "C:\dir2" would lie at the drive's root instead of in
  // its current folder.
  EXPECT_EQ(join_path("C:", "dir2", windows), "C:dir2");
}

TEST(HostPath, SplitsTheRootFromTheNames) {
  const platform::PathRules posix{'/', true};
  const platform::PathRules windows{'\\', false};
  const struct {
    const char* path;
    // Refers to the two locals above, which outlive the table.
    const platform::PathRules& rules;
    const char* root;
    std::vector<std::string> names;
  } cases[] = {
      {"tracks/atlanta/x.dat", posix, "", {"tracks", "atlanta", "x.dat"}},
      {"/mnt/f//games/", posix, "/", {"mnt", "f", "games"}},
      {"/", posix, "/", {}},
      {"", posix, "", {}},
      {"C:\\x.dat", posix, "", {"C:", "x.dat"}},
      {"C:\\games\\x.dat", windows, "C:\\", {"games", "x.dat"}},
      {"C:x.dat", windows, "C:", {"x.dat"}},
      {"c:/games", windows, "c:\\", {"games"}},
      {"\\x.dat", windows, "\\", {"x.dat"}},
      {"\\\\server\\share\\x.dat", windows, "\\\\server\\share\\", {"x.dat"}},
      {"tracks\\..\\x", windows, "", {"tracks", "..", "x"}},
  };
  // With drive_as_mount set, split_root looks for no drive, so "C:\x.dat" has no root under the
  // POSIX rules and "C:" is its first name. In "c:/games" the slash belongs to the root and comes
  // out as the Windows separator, giving "c:\".
  for (const auto& c : cases) {
    const RootedPath split = split_root(c.path, c.rules);
    EXPECT_EQ(split.root, c.root) << c.path;
    EXPECT_EQ(split.names, c.names) << c.path;
  }
}

TEST(HostPath, TypedPathsLoseTheDotsAndBlanksThatEndTheirNamesWhereWin32DropsThem) {
  const platform::PathRules posix{'/', true};
  // The last value is trims_name_ends, which the POSIX rules above leave false, so "tracks./x. "
  // keeps its ends there.
  const platform::PathRules windows{'\\', false, true, true};
  const struct {
    const char* path;
    const platform::PathRules& rules;
    const char* root;
    std::vector<std::string> names;
  } cases[] = {
      {"HOMETOWN.DAT.", windows, "", {"HOMETOWN.DAT"}},
      {"tracks. \\oval . .\\x.dat  ", windows, "", {"tracks", "oval", "x.dat"}},
      {"C:\\games.\\", windows, "C:\\", {"games"}},
      {"..\\.\\...\\x", windows, "", {"..", ".", "...", "x"}},
      {"\\\\?\\C:\\games.\\x. ", windows, "\\\\?\\C:\\", {"games.", "x. "}},
      {"tracks./x. ", posix, "", {"tracks.", "x. "}},
  };
  // "oval . ." loses its whole mixed tail, not just one character, while "..." holds nothing but
  // dots and stays.
  for (const auto& c : cases) {
    const RootedPath split = split_typed_path(c.path, c.rules);
    EXPECT_EQ(split.root, c.root) << c.path;
    EXPECT_EQ(split.names, c.names) << c.path;
  }
}

}  // namespace host
