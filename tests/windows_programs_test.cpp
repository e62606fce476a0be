// What only the Windows programs do, all three of them: the application
// manifest (the versions of Windows it was made for, long paths) and the
// version resource that Explorer's Properties show, read from the .exe
// files' bytes; and the paths typed on the command line as Windows takes
// them.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "archive_bytes.h"
#include "lapledger_run.h"
#include "scratch.h"
#include "version.h"
#include "windows_under_wine.h"

namespace {

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ASCII text as the resource holds its strings: UTF-16, little-endian, with
// the terminating NUL.
std::string utf16(const std::string& text) {
  std::string wide;
  for (char c : text) wide += std::string{c, '\0'};
  return wide + std::string(2, '\0');
}

// The value a version resource's string table gives the key: after the
// key, the padding to a four-byte boundary, then the value.
std::string version_value(const std::string& exe, const std::string& key) {
  const std::size_t at = exe.find(utf16(key));
  if (at == std::string::npos) return "(no " + key + ")";
  std::size_t value = at + utf16(key).size();
  while (value < exe.size() && exe[value] == '\0') ++value;
  const std::size_t end = exe.find(std::string(2, '\0'), value);
  std::string text;
  for (std::size_t k = value; k < end && k < exe.size(); k += 2) text += exe[k];
  return text;
}

testing_support::RunResult run(const char* variable, const testing_support::ScratchDir& dir,
                               const std::vector<std::string>& args) {
  return testing_support::run(testing_support::wine::program(variable), args, dir.path(), {"TMP"});
}

// What a Windows program shows on a console: Wine gives it one when its
// output is a terminal, here a pseudo-terminal whose every byte is read,
// both streams in the order written. The console's own cursor sequences
// and the terminal's CRs are dropped.
std::string shown_on_a_console(const char* variable, const testing_support::ScratchDir& dir,
                               const std::vector<std::string>& args) {
  std::vector<std::string> words = testing_support::wine::command(testing_support::wine::program(variable), args);
  const std::vector<std::string> env = testing_support::wine::environment({"TMP"});
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return "(forkpty failed)";
  if (pid == 0) {
    if (chdir(dir.path().c_str()) != 0) _exit(126);
    for (const std::string& setting : env) {
      const std::size_t eq = setting.find('=');
      if (eq == std::string::npos)
        unsetenv(setting.c_str());
      else
        setenv(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  close(terminal);
  waitpid(pid, nullptr, 0);
  std::string text;
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    if (bytes[k] == '\x1b' && k + 1 < bytes.size() && bytes[k + 1] == '[') {
      k += 2;
      while (k < bytes.size() && !std::isalpha(static_cast<unsigned char>(bytes[k]))) ++k;
    } else if (bytes[k] != '\r') {
      text += bytes[k];
    }
  }
  return text;
}

}  // namespace

TEST(WindowsPrograms, EachCarriesItsManifestAndVersion) {
  if (!testing_support::wine::active()) GTEST_SKIP() << "a manifest and a version resource are the .exe files' own";
  const struct {
    const char* variable;
    const char* product;
    const char* description;
  } programs[] = {
      {"LAPLEDGER", "Lapledger", "lap records report for the track folders of the game"},
      {"ARCSPLICE", "Arcsplice", "merges one track archive of the game into another"},
      {"TRACKARC", "Trackarc", "looks inside the game's track archives, takes them apart and builds them"},
  };
  for (const auto& p : programs) {
    const std::string exe = bytes_of(testing_support::wine::program(p.variable));
    ASSERT_FALSE(exe.empty()) << p.variable;
    EXPECT_EQ(version_value(exe, "ProductName"), p.product);
    EXPECT_EQ(version_value(exe, "ProductVersion"), cli::kVersion) << p.product;
    EXPECT_EQ(version_value(exe, "FileVersion"), cli::kVersion) << p.product;
    EXPECT_EQ(version_value(exe, "FileDescription"), p.description);
    EXPECT_NE(exe.find("<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>"),
              std::string::npos) << p.product;
    // Windows 7, 8, 8.1, and 10 with 11.
    for (const char* os : {"35138b9a-5d96-4fbd-8e2d-a2440225f93a", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38",
                           "1f676c76-80e1-4239-95bb-83d0f6d0da78", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"})
      EXPECT_NE(exe.find(std::string("<supportedOS Id=\"{") + os + "}\"/>"), std::string::npos) << p.product << " " << os;
  }
}

// A path that ends in dots or blanks is the file or folder Windows takes
// it for (the dots and blanks dropped) when it names something there, an
// archive or a track folder to read, a folder to extract into; one that
// would create a file or a folder under such a name, which Windows tools
// could neither open nor remove, is refused and nothing is made, as it is
// in the extended form (\\?\), which Windows takes as typed.
TEST(WindowsPrograms, PathsEndingInADotOrABlankAreTakenAsWindowsTakesThem) {
  if (!testing_support::wine::active()) GTEST_SKIP() << "Win32 drops the dots and blanks that end a name; POSIX keeps them";
  using testing_support::packed_archive;
  const std::string hometown = packed_archive({{"HOMETOWN.TRK", "hometown track"}, {"WALL.TXT", "hometown wall"}});
  const std::string atlanta = packed_archive({{"ATLANTA.TRK", "atlanta track"}, {"WALL.TXT", "atlanta wall"}});
  testing_support::ScratchDir dir, plain;
  dir.write("HOMETOWN.DAT", hometown);
  dir.write("ATLANTA.DAT", atlanta);
  dir.write("tracks/oval/records.txt", lapledger_run::kRecords);
  plain.write("HOMETOWN.DAT", hometown);
  plain.write("ATLANTA.DAT", atlanta);
  const testing_support::RunResult listed = run("TRACKARC", dir, {"list", "HOMETOWN.DAT"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const std::string dropped = "the name ends in a dot or a blank, which Windows tools drop\n";
  const std::string refused = ": cannot create: " + dropped;
  const std::string no_folder = ": cannot create folder: " + dropped;
  const std::string extended = "\\\\?\\" + testing_support::wine::windows_path(dir.path().string()) + "\\";
  std::filesystem::create_directory(dir / "NEWJ");

  const struct {
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string out;  // "-" for any
    std::string err;
  } cases[] = {
      {"TRACKARC", {"list", "HOMETOWN.DAT."}, 0, listed.out, ""},
      {"TRACKARC", {"list", "HOMETOWN.DAT . "}, 0, listed.out, ""},
      {"LAPLEDGER", {"blanko", "oval."}, 1, "-", ""},
      {"ARCSPLICE", {"HOMETOWN.DAT", "NEWX.DAT."}, 1, "", "arcsplice: NEWX.DAT." + refused},
      {"ARCSPLICE", {"HOMETOWN.DAT", "NEWY.DAT "}, 1, "", "arcsplice: NEWY.DAT " + refused},
      {"TRACKARC", {"create", "NEWZ.DAT.", "HOMETOWN.DAT"}, 1, "", "trackarc: NEWZ.DAT." + refused},
      {"TRACKARC", {"create", extended + "NEWX.DAT.", "HOMETOWN.DAT"}, 1, "", "trackarc: " + extended + "NEWX.DAT." + refused},
      {"TRACKARC", {"extract", "HOMETOWN.DAT", "-C", "NEWD."}, 2, "", "trackarc: NEWD." + no_folder},
      {"TRACKARC", {"extract", "HOMETOWN.DAT", "-C", "NEWF "}, 2, "", "trackarc: NEWF " + no_folder},
      {"TRACKARC", {"extract", "HOMETOWN.DAT", "-C", extended + "NEWE."}, 2, "", "trackarc: " + extended + "NEWE." + no_folder},
      {"TRACKARC", {"extract", "HOMETOWN.DAT", "-C", extended + "NEWJ."}, 2, "", "trackarc: " + extended + "NEWJ." + no_folder},
      {"TRACKARC", {"extract", "HOMETOWN.DAT", "-C", "NEWJ "}, 0, "", ""},
      {"TRACKARC", {"extract", "ATLANTA.DAT", "-C", "NEWJ..", "ATLANTA.TRK"}, 0, "", ""},
      {"ARCSPLICE", {"ATLANTA.DAT.", "HOMETOWN.DAT. "}, 0, ".\\dir2", ""},
  };
  for (const auto& c : cases) {
    const testing_support::RunResult r = run(c.program, dir, c.args);
    EXPECT_EQ(r.status, c.status) << c.args.back();
    if (c.out != "-") {
      EXPECT_EQ(r.out, c.out) << c.args.back();
    }
    EXPECT_EQ(r.err, c.err) << c.args.back();
  }
  // The track blanked, the merge written over HOMETOWN.DAT as a plain one
  // writes it, the members extracted into NEWJ, and no other name made.
  EXPECT_EQ(dir.read("tracks/oval/records.txt"), lapledger_run::kBlanked);
  EXPECT_EQ(dir.read("tracks/oval/records.000"), lapledger_run::kRecords);
  const testing_support::RunResult merged = run("ARCSPLICE", plain, {"ATLANTA.DAT", "HOMETOWN.DAT"});
  ASSERT_EQ(merged.status, 0) << merged.err;
  EXPECT_EQ(dir.read("HOMETOWN.DAT"), plain.read("HOMETOWN.DAT"));
  EXPECT_EQ(dir.names("NEWJ"), (std::vector<std::string>{"atlanta.trk", "hometown.trk", "wall.txt"}));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"ATLANTA.DAT", "HOMETOWN.DAT", "NEWJ", "tracks"}));
}

// Paths far past Win32's 260 characters, up to the system's 32,767: an
// archive 300 and 1,000 characters deep, named plainly and in the extended
// form (\\?\), is listed, merged into and created beside by Trackarc and
// Arcsplice as a short one is; Lapledger (which takes no path) reports and
// blanks tracks whose files lie more than 500 and 1,000 characters deep.
TEST(WindowsPrograms, LongPathsPlainOrExtended) {
  if (!testing_support::wine::active()) GTEST_SKIP() << "the 260 characters are Win32's";
  using testing_support::packed_archive;
  const std::string hometown = packed_archive({{"HOMETOWN.TRK", "hometown track"}, {"WALL.TXT", "hometown wall"}});
  const std::string atlanta = packed_archive({{"ATLANTA.TRK", "atlanta track"}, {"WALL.TXT", "atlanta wall"}});
  testing_support::ScratchDir dir, plain;
  dir.write("ATLANTA.DAT", atlanta);
  plain.write("ATLANTA.DAT", atlanta);
  plain.write("HOMETOWN.DAT", hometown);
  // The references: a short path's listing, merge and new archive.
  const testing_support::RunResult listed = run("TRACKARC", plain, {"list", "HOMETOWN.DAT"});
  ASSERT_EQ(run("ARCSPLICE", plain, {"ATLANTA.DAT", "HOMETOWN.DAT"}).status, 0);
  ASSERT_EQ(run("TRACKARC", plain, {"create", "NEW.DAT", "ATLANTA.DAT"}).status, 0);

  const std::string scratch = testing_support::wine::windows_path(dir.path().string());
  for (const std::size_t length : {300u, 1000u}) {
    // Folders of at most 100 characters, the last ones cut to give
    // HOMETOWN.DAT's path its length.
    std::string folder = length < 500 ? "L300" : "L1000";
    const std::size_t fixed = scratch.size() + std::string("\\HOMETOWN.DAT").size() + 1;  // the separator after the scratch folder
    while (fixed + folder.size() < length) {
      const std::size_t room = length - fixed - folder.size();  // a separator and a name
      folder += '/';
      folder.append(room > 202 ? 100 : room > 101 ? room / 2 : room - 1, 'd');
    }
    const std::string windows_folder = testing_support::wine::windows_path((dir / folder).string());
    ASSERT_EQ(windows_folder.size() + std::string("\\HOMETOWN.DAT").size(), length);
    for (const std::string& form : {std::string(), std::string("\\\\?\\")}) {
      dir.write(folder + "/HOMETOWN.DAT", hometown);
      const std::string path = form + windows_folder + "\\HOMETOWN.DAT";
      const testing_support::RunResult list = run("TRACKARC", dir, {"list", path});
      EXPECT_EQ(list.status, 0) << path << "\n" << list.err;
      EXPECT_EQ(list.out, listed.out) << path;
      const testing_support::RunResult merge = run("ARCSPLICE", dir, {"ATLANTA.DAT", path});
      EXPECT_EQ(merge.status, 0) << path << "\n" << merge.err;
      EXPECT_EQ(dir.read(folder + "/HOMETOWN.DAT"), plain.read("HOMETOWN.DAT")) << path;
      const std::string created = form + windows_folder + "\\NEW.DAT";
      const testing_support::RunResult create = run("TRACKARC", dir, {"create", created, "ATLANTA.DAT"});
      EXPECT_EQ(create.status, 0) << created << "\n" << create.err;
      EXPECT_EQ(dir.read(folder + "/NEW.DAT"), plain.read("NEW.DAT")) << created;
    }
  }

  // A track folder of 240 characters: its description file's path is more
  // than 500 characters long; four of them, one in another, more than 1,000.
  const std::string track(240, 't');
  const std::string deep = track + "/" + track + "/" + track + "/" + track;
  dir.write("game/NASCAR2.EXE", "");
  dir.write("game/TRACKS/" + track + "/" + track + ".txt", lapledger_run::kDemoDescription);
  dir.write("game/TRACKS/" + track + "/records.txt", lapledger_run::kRecords);
  dir.write("game/TRACKS/" + deep + "/records.txt", lapledger_run::kRecords);
  const auto lapledger = [&](const std::vector<std::string>& args) {
    return testing_support::run(testing_support::wine::program("LAPLEDGER"), args, dir / "game", {"TMP"});
  };
  const testing_support::RunResult report = lapledger({});
  EXPECT_EQ(report.status, 0) << report.err;
  EXPECT_EQ(report.out, lapledger_run::kBanner + track + lapledger_run::kDemoConsole);
  EXPECT_EQ(dir.read("game/records.csv"), lapledger_run::kHeader + track + lapledger_run::kDemoCsv);
  const testing_support::RunResult blanked = lapledger({"blanko", testing_support::wine::windows_path(deep)});
  EXPECT_EQ(blanked.status, 1);
  EXPECT_EQ(blanked.err, "");
  EXPECT_EQ(dir.read("game/TRACKS/" + deep + "/records.txt"), lapledger_run::kBlanked);
  EXPECT_EQ(dir.read("game/TRACKS/" + deep + "/records.000"), lapledger_run::kRecords);
}

// On a console, names are shown as the characters they are, on standard
// output and on standard error alike; redirected, the same text is UTF-8
// bytes. (Wine's console shows no character beyond the Basic Multilingual
// Plane, so no emoji here.)
TEST(WindowsPrograms, AConsoleShowsNamesAsTheirCharacters) {
  if (!testing_support::wine::active()) GTEST_SKIP() << "a POSIX terminal takes the UTF-8 bytes themselves";
  testing_support::ScratchDir dir;
  const std::string archive = testing_support::packed_archive({{"HOMETOWN.TRK", "hometown track"}});
  dir.write("Caf\xc3\xa9.DAT", archive);
  dir.write("\xce\x95\xce\x9b\xce\x9b\xce\x91\xce\xa3.DAT", archive);
  const std::vector<std::string> args{"list", "Caf\xc3\xa9.DAT", "\xce\x95\xce\x9b\xce\x9b\xce\x91\xce\xa3.DAT",
                                      "\xe6\x9d\xb1\xe4\xba\xac\xe8\xa1\xa8.DAT"};
  const testing_support::RunResult redirected = run("TRACKARC", dir, args);
  ASSERT_NE(redirected.out.find("\xce\x95\xce\x9b\xce\x9b\xce\x91\xce\xa3.DAT:\n"), std::string::npos) << redirected.out;
  ASSERT_TRUE(redirected.err.starts_with("trackarc: \xe6\x9d\xb1\xe4\xba\xac\xe8\xa1\xa8.DAT: ")) << redirected.err;
  EXPECT_EQ(shown_on_a_console("TRACKARC", dir, args), redirected.out + redirected.err);
}

// A file that another program (the running game) holds open without
// sharing it is there, not missing: held, a records file reports its track
// with the times at zero and a description file reports none, as when
// they cannot be opened, and either is told, naming it, with status 2.
TEST(WindowsPrograms, AFileHeldOpenWithoutSharingIsToldNotTakenForMissing) {
  if (!testing_support::wine::active()) GTEST_SKIP() << "only Windows refuses an opening for another's sharing";
  const std::string holder = testing_support::wine::program("HOLD_OPEN");
  if (!std::filesystem::exists(holder)) GTEST_SKIP() << "no hold_open.exe beside the programs (a .zip holds none)";
  const struct {
    const char* file;
    std::string out;  // after the banner
  } cases[] = {
      {"tracks/DEMO/RECORDS.TXT",
       "DEMO RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n"},
      {"tracks/DEMO/DEMO.TXT", ""},
  };
  for (const auto& c : cases) {
    testing_support::ScratchDir game;
    game.write("NASCAR2.EXE", "");
    game.write("TRACKS/DEMO/DEMO.TXT", lapledger_run::kDemoDescription);
    game.write("TRACKS/DEMO/RECORDS.TXT", lapledger_run::kDemoRecords);
    testing_support::RunningProgram held(holder, {testing_support::shown(c.file), "held"}, game.path());
    // Up to half a minute for Wine to start the holder, which marks the
    // moment the file is held.
    for (int wait = 0; wait < 3000 && !game.exists("held") && !held.ended(); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(game.exists("held")) << c.file << ": hold_open.exe did not hold it";
    const testing_support::RunResult r = lapledger_run::lapledger(game);
    held.kill();
    EXPECT_EQ(r.status, 2) << c.file;
    EXPECT_EQ(r.out, lapledger_run::kBanner + c.out) << c.file;
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: " + testing_support::shown(c.file) + ": cannot open"))
        << c.file << ": " << r.err;
  }
}
