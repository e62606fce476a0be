// Lapledger on track folders named in any script: each track reported
// once under its own name, records.csv holding the names as UTF-8 (the
// same bytes on every host), and blanking only the track named.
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
using lapledger_run::kDemoCsv;
using lapledger_run::kDemoDescription;
using lapledger_run::kDemoRecords;
using lapledger_run::kHeader;
using lapledger_run::kRecords;
using lapledger_run::lapledger;
using lapledger_run::pair;
using testing_support::RunResult;
using testing_support::ScratchDir;
using unicode_names::kTrackNames;
using unicode_names::sorted_lines;

void add_track(const ScratchDir& game, const std::string& name) {
  game.write("tracks/" + name + "/" + name + ".txt", kDemoDescription);
  game.write("tracks/" + name + "/records.txt", kDemoRecords);
}

}  // namespace

TEST(LapledgerNames, EachTrackIsReportedOnceUnderItsOwnName) {
  // One track alone: the console and records.csv to the byte.
  for (const std::string& name : kTrackNames) {
    ScratchDir game;
    game.write("nascar2.exe", "");
    add_track(game, name);
    const RunResult r = lapledger(game);
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, kBanner + name + kDemoConsole) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_EQ(game.read("records.csv"), kHeader + name + kDemoCsv) << name;
  }

  // All of them in one folder, in the host's listing order.
  ScratchDir game;
  game.write("nascar2.exe", "");
  std::string console, csv;
  for (const std::string& name : kTrackNames) {
    add_track(game, name);
    console += name + kDemoConsole;
    csv += name + kDemoCsv;
  }
  const RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(r.out.starts_with(kBanner)) << r.out;
  EXPECT_EQ(sorted_lines(r.out.substr(kBanner.size())), sorted_lines(console));
  const std::string written = game.read("records.csv");
  ASSERT_TRUE(written.starts_with(kHeader)) << written;
  EXPECT_EQ(sorted_lines(written.substr(kHeader.size())), sorted_lines(csv));
}

TEST(LapledgerNames, BlankoBlanksOnlyTheTrackNamed) {
  for (const std::string& named : kTrackNames) {
    ScratchDir game;
    for (const std::string& name : kTrackNames) game.write("tracks/" + name + "/records.txt", kRecords);
    const RunResult r = lapledger(game, {"blanko", named});
    EXPECT_EQ(r.status, 1) << named;
    EXPECT_EQ(r.out, kBanner + pair(named)) << named;
    EXPECT_EQ(r.err, "") << named;
    for (const std::string& name : kTrackNames) {
      const std::string track = "tracks/" + name;
      EXPECT_EQ(game.read(track + "/records.txt"), name == named ? kBlanked : kRecords) << named << " " << name;
      EXPECT_EQ(game.exists(track + "/records.000"), name == named) << named << " " << name;
    }
  }
}

// A track folder's name is its owner's choice, and in a shared game folder
// another user's: on the console, in the report line and in blankall's
// pair, every byte that would act on the terminal is shown as messages
// show it; records.csv keeps the name's own bytes. Windows names cannot
// hold the bytes below 32, so the ESC case is POSIX's alone.
TEST(LapledgerNames, NamesThatWouldActOnTheTerminalAreShownEscaped) {
  const struct {
    const char* what;
    std::string name;
    std::string shown;
    bool posix_only;
  } cases[] = {
      {"ESC, clearing the screen", "\x1b[2Jt", "\\e[2Jt", true},
      {"the C1 CSI, U+009B", "\xc2\x9b" "2Jt", "\\xC2\\x9B2Jt", false},
      {"DEL", "t\x7f", "t\\x7F", false},
  };
  for (const auto& c : cases) {
    if (c.posix_only && testing_support::wine::active()) continue;
    ScratchDir game;
    game.write("nascar2.exe", "");
    add_track(game, c.name);
    const RunResult report = lapledger(game);
    EXPECT_EQ(report.status, 0) << c.what;
    EXPECT_EQ(report.out, kBanner + c.shown + kDemoConsole) << c.what;
    EXPECT_EQ(game.read("records.csv"), kHeader + c.name + kDemoCsv) << c.what;

    const RunResult blanked = lapledger(game, {"blankall"});
    EXPECT_EQ(blanked.status, 1) << c.what;
    EXPECT_EQ(sorted_lines(blanked.out), sorted_lines(kBanner + pair(".") + pair("..") + pair(c.shown))) << c.what;
    EXPECT_EQ(game.read("tracks/" + c.name + "/records.txt"), kBlanked) << c.what;
  }
}
