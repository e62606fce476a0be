// Lapledger's blanking commands end to end: the built program in scratch
// game folders, the path pairs, records.txt, records.000 and the exit
// status compared byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "lapledger_run.h"
#include "scratch.h"

namespace {

using testing_support::RunResult;
using testing_support::ScratchDir;
using lapledger_run::kBanner;
using lapledger_run::lapledger;
using lapledger_run::lapledger_path;

using lapledger_run::kBlanked;
using lapledger_run::kRecords;
using testing_support::listing_order;
using lapledger_run::pair;

}  // namespace

TEST(LapledgerBlanking, CommandWordInAnyCaseAndFolderNameResolvedAsTyped) {
  struct Case {
    std::vector<std::string> args;
    std::string records_on_disk;  // relative to the game folder
    std::string shown_folder;
  } cases[] = {
      {{"blanko", "atlanta"}, "tracks/atlanta/records.txt", "atlanta"},
      {{"Blanko", "ATLANTA"}, "tracks/atlanta/records.txt", "ATLANTA"},
      {{"BLANKO", "atlanta"}, "TRACKS/ATLANTA/RECORDS.TXT", "atlanta"},
      {{"BlankAll"}, "tracks/atlanta/records.txt", "atlanta"},
      {{"BLANKALL"}, "TRACKS/ATLANTA/RECORDS.TXT", "ATLANTA"},
  };
  for (const Case& c : cases) {
    const std::string label = c.args[0] + " " + c.records_on_disk;
    ScratchDir game;
    game.write(c.records_on_disk, kRecords);
    const std::string track = std::filesystem::path(c.records_on_disk).parent_path().string();
    std::string expected = kBanner;
    if (c.args.size() == 1) {  // blankall also lists "." and ".." of tracks
      for (const std::string& name : listing_order((game / track).parent_path())) expected += pair(name);
    } else {
      expected += pair(c.shown_folder);
    }
    RunResult r = lapledger(game, c.args);
    EXPECT_EQ(r.status, 1) << label;
    EXPECT_EQ(r.out, expected) << label;
    EXPECT_EQ(r.err, "") << label;
    EXPECT_EQ(game.read(c.records_on_disk), kBlanked) << label;
    // The replacement keeps the on-disk name and leaves nothing else behind.
    const std::string records_name = std::filesystem::path(c.records_on_disk).filename().string();
    std::vector<std::string> names{"records.000", records_name};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(game.names(track), names) << label;
    EXPECT_EQ(game.read(track + "/records.000"), kRecords) << label;
    EXPECT_FALSE(game.exists("records.csv")) << label;
  }
}

TEST(LapledgerBlanking, RemovesEveryLineHoldingRaceoAndKeepsTheRestInOrder) {
  const std::string long_line = "FASTT " + std::string(40000, '7');
  // Longer than is held while looked through: read a second time to be copied.
  const std::string longer_line = "FASTT " + std::string(300000, '8');
  struct Case {
    std::string records;
    std::string blanked;
  } cases[] = {
      {kRecords, kBlanked},
      {"FASTT 1\r\nbest RACEO so far\r\nraceo 2\r\nRACEORACEO\r\nRACET 3\r\n", "FASTT 1\r\nraceo 2\r\nRACET 3\r\n"},
      {"FASTT 1\nRACEO 5\nRACET 2", "FASTT 1\r\nRACET 2\r\n"},  // LF lines, last without a line end
      {"RACEO 1\r\n", ""},
      {"RACEO\r\n\r\n\nA\rB\r\r\n", "\r\n\r\nA\rB\r\r\n"},  // only the CR before LF is the line end's
      {long_line + "\r\nRACEO 1\r\n" + long_line, long_line + "\r\n" + long_line + "\r\n"},
      {longer_line + "\r\n" + longer_line + "RACEO\r\nRACET 3\r\n" + longer_line,
       longer_line + "\r\nRACET 3\r\n" + longer_line + "\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDir game;
    game.write("tracks/oval/records.txt", c.records);
    RunResult r = lapledger(game, {"blanko", "oval"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(game.read("tracks/oval/records.txt"), c.blanked) << c.records.substr(0, 60);
    EXPECT_EQ(game.read("tracks/oval/records.000"), c.records) << c.records.substr(0, 60);
  }
}

// A records file without a RACEO line has nothing to remove: it is not
// rewritten (its LF line ends stay), and no backup is made or replaced, so
// a second blanking keeps the only copy of the opponent's times.
TEST(LapledgerBlanking, BlankingTwiceKeepsTheFirstBackup) {
  ScratchDir game;
  game.write("tracks/oval/records.txt", kRecords);
  game.write("tracks/oval/RECORDS.000", "an older backup");
  lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(game.read("tracks/oval/RECORDS.000"), kRecords);
  RunResult r = lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + pair("oval"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(game.read("tracks/oval/records.txt"), kBlanked);
  EXPECT_EQ(game.read("tracks/oval/RECORDS.000"), kRecords);
  EXPECT_EQ(game.names("tracks/oval"), (std::vector<std::string>{"RECORDS.000", "records.txt"}));
}

TEST(LapledgerBlanking, RecordsWithoutRaceoLinesAreLeftAsTheyAre) {
  const struct {
    const char* what;
    std::string records;
    const char* old_backup;  // nullptr: none
  } cases[] = {
      {"LF lines, raceo in lower case", "FASTT 1\nraceo 2\nRACET 3", nullptr},
      {"an empty file", "", nullptr},
      {"over an older backup", "FASTT 1\nRACE O 2\n", "an older backup"},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    game.write("tracks/oval/records.txt", c.records);
    if (c.old_backup) game.write("tracks/oval/records.000", c.old_backup);
    const auto before = testing_support::snapshot(game);
    for (const std::vector<std::string>& args : {std::vector<std::string>{"blanko", "oval"}, {"blankall"}}) {
      RunResult r = lapledger(game, args);
      EXPECT_EQ(r.status, 1) << c.what;
      EXPECT_NE(r.out.find(pair("oval")), std::string::npos) << c.what;
      EXPECT_EQ(r.err, "") << c.what;
      EXPECT_EQ(testing_support::snapshot(game), before) << c.what << ", " << args[0];
    }
  }
}

// A read-only records file (the Windows attribute, set with attrib; a mode
// without write bits here) may have its rewrite refused, but never leaves
// a read-only backup: once it is writable again, the retry blanks it, and
// the backup holds the times the first run saw.
TEST(LapledgerBlanking, ReadOnlyRecordsFileCanBeBlankedOnceMadeWritable) {
  ScratchDir game;
  game.write("tracks/oval/records.txt", kRecords);
  testing_support::set_read_only(game / "tracks/oval/records.txt", true);
  RunResult first = lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(first.status, 1);
  EXPECT_EQ(game.read("tracks/oval/records.000"), kRecords);
  EXPECT_TRUE(testing_support::writable_by_owner(game / "tracks/oval/records.000"));

  testing_support::set_read_only(game / "tracks/oval/records.txt", false);
  RunResult retry = lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(retry.status, 1);
  EXPECT_EQ(retry.err, "");
  EXPECT_EQ(game.read("tracks/oval/records.txt"), kBlanked);
  EXPECT_EQ(game.read("tracks/oval/records.000"), kRecords);
  EXPECT_TRUE(testing_support::writable_by_owner(game / "tracks/oval/records.000"));
}

TEST(LapledgerBlanking, NothingToBlankPrintsThePairAndCreatesNothing) {
  ScratchDir game;
  std::filesystem::create_directories(game / "tracks/empty");
  game.write("tracks/plain", "not a folder");
  for (const char* name : {"empty", "missing", "plain"}) {
    RunResult r = lapledger(game, {"blanko", name});
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, kBanner + pair(name)) << name;
    // A mistyped name must not look like a blanking that went well.
    EXPECT_EQ(r.err, "lapledger: " + testing_support::shown("tracks/" + std::string(name) + "/records.txt") +
                         ": no such file\n")
        << name;
  }
  // blankall meets such entries ("." and ".." among them) in passing.
  RunResult all = lapledger(game, {"blankall"});
  EXPECT_EQ(all.status, 1);
  EXPECT_EQ(all.err, "");
  EXPECT_EQ(game.names(), (std::vector<std::string>{"tracks"}));
  EXPECT_EQ(game.names("tracks"), (std::vector<std::string>{"empty", "plain"}));
  EXPECT_TRUE(game.names("tracks/empty").empty());
}

// No tracks folder, or a file in its place: both commands say so as the
// report does, with its status, and print no pair of paths, since there
// is no track folder to name.
TEST(LapledgerBlanking, NoTracksFolderIsToldAsTheReportTellsIt) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{"blankall"}, {"blanko", "oval"}}) {
    const std::string what = args[0];
    ScratchDir bare;
    RunResult r = lapledger(bare, args);
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, kBanner) << what;
    EXPECT_EQ(r.err, "lapledger: tracks: no such folder\n") << what;
    EXPECT_TRUE(bare.names().empty()) << what;

    bare.write("tracks", "a file, not a folder");
    r = lapledger(bare, args);
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, kBanner) << what;
    EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: tracks: cannot open folder")) << what << ": " << r.err;
    EXPECT_EQ(bare.names(), (std::vector<std::string>{"tracks"})) << what;
  }
}

TEST(LapledgerBlanking, BlankoAloneShowsUsageAndTouchesNothing) {
  ScratchDir game;
  game.write("tracks/oval/records.txt", kRecords);
  RunResult r = lapledger(game, {"BLANKO"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err.rfind("usage: lapledger blanko NAME", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  EXPECT_EQ(game.names(), (std::vector<std::string>{"tracks"}));
  EXPECT_EQ(game.names("tracks/oval"), (std::vector<std::string>{"records.txt"}));
}

// A game folder copied from DOS: every entry of TRACKS is blanked in listing
// order, "." and ".." included, so the records files of TRACKS and of the
// game folder are blanked too; RECORDS.CSV is left alone.
TEST(LapledgerBlanking, BlankallOverAnUpperCaseDosGameFolder) {
  ScratchDir game;
  game.write("NASCAR2.EXE", "");
  game.write("RECORDS.CSV", "last report");
  game.write("RECORDS.TXT", "RACEO 1\r\nFASTT 1\r\n");
  game.write("TRACKS/RECORDS.TXT", "RACET 2\r\nRACEO 2\r\n");
  game.write("TRACKS/ATLANTA/RECORDS.TXT", kRecords);
  game.write("TRACKS/ATLANTA/ATLANTA.TXT", "LENGT 1522\r\n");
  game.write("TRACKS/BRISTOL/BRISTOL.TXT", "LENGT 533\r\n");
  game.write("TRACKS/README.TXT", "RACEO stays here\r\n");
  std::string expected = kBanner;  // the listing as it is before the run
  for (const std::string& name : listing_order(game / "TRACKS")) expected += pair(name);
  RunResult r = lapledger(game, {"blankall"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");

  EXPECT_EQ(game.read("RECORDS.TXT"), "FASTT 1\r\n");
  EXPECT_EQ(game.read("records.000"), "RACEO 1\r\nFASTT 1\r\n");
  EXPECT_EQ(game.read("TRACKS/RECORDS.TXT"), "RACET 2\r\n");
  EXPECT_EQ(game.read("TRACKS/records.000"), "RACET 2\r\nRACEO 2\r\n");
  EXPECT_EQ(game.read("TRACKS/ATLANTA/RECORDS.TXT"), kBlanked);
  EXPECT_EQ(game.read("TRACKS/ATLANTA/records.000"), kRecords);
  EXPECT_EQ(game.read("TRACKS/README.TXT"), "RACEO stays here\r\n");
  EXPECT_EQ(game.read("RECORDS.CSV"), "last report");
  EXPECT_EQ(game.names(), (std::vector<std::string>{"NASCAR2.EXE", "RECORDS.CSV", "RECORDS.TXT", "TRACKS", "records.000"}));
  EXPECT_EQ(game.names("TRACKS/BRISTOL"), (std::vector<std::string>{"BRISTOL.TXT"}));
}


// The read-only attribute of Windows: a records file that has it is backed
// up all the same, and the backup does not carry it, so that the next
// blanking can replace it. The records file itself, which the user may not
// write, is left as it is.
TEST(LapledgerBlanking, ReadOnlyRecordsGiveABackupWithoutTheAttribute) {
  if (!lapledger_path().ends_with(".exe")) GTEST_SKIP() << "the read-only attribute is Windows' own";
  // Whether the system's attrib command shows the read-only attribute.
  auto read_only = [](const ScratchDir& game, const std::string& path) {
    RunResult listed = testing_support::run("attrib", {testing_support::shown(path)}, game.path());
    const std::size_t name = listed.out.find(':');  // Z:\... after the attribute letters
    EXPECT_NE(name, std::string::npos) << listed.out << listed.err;
    return listed.out.substr(0, name).find('R') != std::string::npos;
  };
  ScratchDir game;
  game.write("tracks/oval/records.txt", kRecords);
  const std::string records = (game / "tracks/oval/records.txt").string();
  const std::string backup = (game / "tracks/oval/records.000").string();
  testing_support::run("attrib", {"+r", testing_support::shown(records)}, game.path());
  ASSERT_TRUE(read_only(game, records));

  RunResult r = lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(r.out, kBanner + pair("oval"));
  EXPECT_EQ(r.err, "lapledger: " + testing_support::shown("tracks/oval/records.txt") + ": it is read-only; not replaced\n");
  EXPECT_EQ(game.read("tracks/oval/records.txt"), kRecords);
  EXPECT_EQ(game.read("tracks/oval/records.000"), kRecords);
  EXPECT_TRUE(read_only(game, records));
  EXPECT_FALSE(read_only(game, backup));

  // Writable again, the records file is blanked, its new backup replacing
  // the first one.
  testing_support::run("attrib", {"-r", testing_support::shown(records)}, game.path());
  r = lapledger(game, {"blanko", "oval"});
  EXPECT_EQ(r.out, kBanner + pair("oval"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(game.read("tracks/oval/records.txt"), kBlanked);
  EXPECT_EQ(game.read("tracks/oval/records.000"), kRecords);
  EXPECT_EQ(game.names("tracks/oval"), (std::vector<std::string>{"records.000", "records.txt"}));
}
