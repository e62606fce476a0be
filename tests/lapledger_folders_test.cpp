// Lapledger on track folders that the host may not reach by their names:
// folders Windows takes for its devices, and folders whose names differ
// only in the case of letters beyond A-Z, which Windows folds and Linux
// does not. Each is told or reached as the host's rules say, by the
// report and by both blanking commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lapledger_run.h"
#include "scratch.h"
#include "unicode_names.h"
#include "windows_under_wine.h"

namespace {

using lapledger_run::kBanner;
using lapledger_run::kBlanked;
using lapledger_run::kDemoConsole;
using lapledger_run::kDemoDescription;
using lapledger_run::kRecords;
using lapledger_run::lapledger;
using lapledger_run::pair;
using testing_support::RunResult;
using testing_support::ScratchDir;
using unicode_names::sorted_lines;

// Names of DOS devices, which Win32 takes for the device in any folder.
const std::vector<std::string> kDeviceNames = {"nul", "AUX", "PRN", "COM1", "LPT9", "CON", "CONIN$"};

void add_track(const ScratchDir& game, const std::string& name) {
  game.write("tracks/" + name + "/" + name + ".txt", kDemoDescription);
  game.write("tracks/" + name + "/records.txt", kRecords);
}

std::string device_refusal(const std::string& name) {
  return "lapledger: " + testing_support::shown("tracks/" + name) + ": cannot open folder: Windows takes the name for a device";
}

}  // namespace

// Under a device's name a track folder is an ordinary folder on Linux,
// reported and blanked; on Windows no opening by its name reaches it, so
// the report, blankall and blanko each name it with the reason (the report
// then ends with status 2, as for any track folder it cannot open) and
// leave its files as they are. Never passed over in silence, never "no
// such file" of a records file that is there.
TEST(LapledgerFolders, TrackFoldersUnderDeviceNames) {
  const bool windows = testing_support::wine::active();
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "ok");
  for (const std::string& name : kDeviceNames) add_track(game, name);

  std::string console = "ok" + kDemoConsole, told;
  for (const std::string& name : kDeviceNames) {
    if (windows)
      told += device_refusal(name) + "\n";
    else
      console += name + kDemoConsole;
  }
  const RunResult report = lapledger(game);
  EXPECT_EQ(report.status, windows ? 2 : 0) << report.err;
  ASSERT_TRUE(report.out.starts_with(kBanner)) << report.out;
  EXPECT_EQ(sorted_lines(report.out.substr(kBanner.size())), sorted_lines(console));
  EXPECT_EQ(sorted_lines(report.err), sorted_lines(told));

  std::string pairs = kBanner + pair(".") + pair("..") + pair("ok");
  for (const std::string& name : kDeviceNames) pairs += pair(name);
  const RunResult blankall = lapledger(game, {"blankall"});
  EXPECT_EQ(blankall.status, 1);
  EXPECT_EQ(sorted_lines(blankall.out), sorted_lines(pairs));
  EXPECT_EQ(sorted_lines(blankall.err), sorted_lines(told));
  EXPECT_EQ(game.read("tracks/ok/records.txt"), kBlanked);
  for (const std::string& name : kDeviceNames) {
    EXPECT_EQ(game.read("tracks/" + name + "/records.txt"), windows ? kRecords : kBlanked) << name;
    EXPECT_EQ(game.exists("tracks/" + name + "/records.000"), !windows) << name;
  }

  for (const std::string& name : kDeviceNames) {
    ScratchDir one;
    add_track(one, name);
    const RunResult blanko = lapledger(one, {"blanko", name});
    EXPECT_EQ(blanko.status, 1) << name;
    EXPECT_EQ(blanko.out, kBanner + pair(name)) << name;
    EXPECT_EQ(blanko.err, windows ? device_refusal(name) + "\n" : "") << name;
    EXPECT_EQ(one.read("tracks/" + name + "/records.txt"), windows ? kRecords : kBlanked) << name;
  }
}

// blanko takes the folder of exactly the name typed, else the first in
// byte order whose name differs from it only in the case of A-Z, on every
// host: ÄRinG is ÄRING, never äRING beside it. Beyond that, Windows folds
// what its file system folds (ātlanta reaches ĀTLANTA), and Linux nothing;
// where that folding finds more than one folder (ÄÖ and äö for Äö), the
// name is refused as ambiguous and nothing is blanked.
TEST(LapledgerFolders, BlankoTakesTheFolderTheNameMeans) {
  const bool windows = testing_support::wine::active();
  const std::vector<std::string> folders = {"ÄRING", "äRING", "ĀTLANTA", "ÄÖ", "äö"};
  const struct {
    std::string typed;
    std::string blanked;  // "" for none
    std::string err;
  } cases[] = {
      {"ÄRinG", "ÄRING", ""},
      {"äRinG", "äRING", ""},
      {"ÄRING", "ÄRING", ""},
      {"äring", "äRING", ""},
      {"ātlanta", windows ? "ĀTLANTA" : "",
       windows ? "" : "lapledger: " + testing_support::shown("tracks/ātlanta/records.txt") + ": no such file\n"},
      {"äÖ", "", windows ? "lapledger: " + testing_support::shown("tracks/äÖ") +
                               ": cannot open folder: the name is ambiguous: it folds as ÄÖ and äö do\n"
                         : "lapledger: " + testing_support::shown("tracks/äÖ/records.txt") + ": no such file\n"},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    for (const std::string& name : folders) game.write("tracks/" + name + "/records.txt", kRecords);
    const RunResult r = lapledger(game, {"blanko", c.typed});
    EXPECT_EQ(r.status, 1) << c.typed;
    EXPECT_EQ(r.out, kBanner + pair(c.typed)) << c.typed;
    EXPECT_EQ(r.err, c.err) << c.typed;
    for (const std::string& name : folders) {
      EXPECT_EQ(game.read("tracks/" + name + "/records.txt"), name == c.blanked ? kBlanked : kRecords)
          << c.typed << ": " << name;
      EXPECT_EQ(game.exists("tracks/" + name + "/records.000"), name == c.blanked) << c.typed << ": " << name;
    }
  }
}
