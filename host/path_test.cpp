#include "host/path.h"

#include <gtest/gtest.h>

namespace host {

TEST(NativePath, MapsSeparatorsAndDrives) {
  struct Case {
    const char* dos;
    const char* native;
  } cases[] = {
      {"tracks\\atlanta\\records.txt", "tracks/atlanta/records.txt"},
      {"tracks/atlanta\\x", "tracks/atlanta/x"},
      {"f:\\games\\n2i\\*.rec", "/mnt/f/games/n2i/*.rec"},
      {"F:\\games", "/mnt/f/games"},
      {"c:games", "/mnt/c/games"},
      {"\\", "/"},
      {"", ""},
      {"1:\\x", "1:/x"},  // not a drive letter
  };
  for (const Case& c : cases) EXPECT_EQ(native_path(c.dos), c.native) << c.dos;
}

TEST(NativePath, SplitsAndJoins) {
  SplitPath split = split_native("/a//b/./c/");
  EXPECT_EQ(split.root, "/");
  EXPECT_EQ(split.components, (std::vector<std::string>{"a", "b", ".", "c"}));
  EXPECT_EQ(split_native("x").root, "");
  EXPECT_EQ(join_native("", "x"), "x");
  EXPECT_EQ(join_native("/", "x"), "/x");
  EXPECT_EQ(join_native("a", "x"), "a/x");
}

}  // namespace host
