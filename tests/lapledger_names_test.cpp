// Lapledger on track folders named in any script: each track reported
// once under its own name, records.csv holding the names as UTF-8 (the
// same bytes on every host), and blanking only the track named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lapledger_run.h"
#include "scratch.h"
#include "unicode_names.h"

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
