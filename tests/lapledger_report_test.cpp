// Lapledger's report modes end to end: the built program in scratch game
// folders, stdout, records.csv and the exit status compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "lapledger_run.h"
#include "scratch.h"
#include "version.h"
#include "windows_under_wine.h"

namespace {

using testing_support::RunResult;
using testing_support::ScratchDir;
using lapledger_run::kBanner;
using lapledger_run::kDemoConsole;
using lapledger_run::kDemoCsv;
using lapledger_run::kDemoDescription;
using lapledger_run::kDemoRecords;
using lapledger_run::kHeader;
using lapledger_run::lapledger;

// A game folder holding the game's executable, so lengths are used as read.
void add_track(const ScratchDir& game, const std::string& folder, const std::string& description_name,
               const std::string& records_name, const std::string& description = kDemoDescription,
               const std::string& records = kDemoRecords) {
  game.write(folder + "/" + description_name, description);
  if (!records_name.empty()) game.write(folder + "/" + records_name, records);
}

// One track "demo" in a game folder that holds the game's executable: its
// two files, and its console and report lines after the name.
struct Figures {
  const char* what;
  std::string description;
  std::string records;  // none: no records file
  std::string console;
  std::string csv;
};

void expect_figures(const Figures& c) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", c.records.empty() ? "" : "records.txt", c.description, c.records);
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0) << c.what;
  EXPECT_EQ(r.out, kBanner + "demo" + c.console) << c.what;
  EXPECT_EQ(game.read("records.csv"), kHeader + "demo" + c.csv) << c.what;
}

// The batch folder f:\games\n2i as the program names it.
std::string shown_batch_folder() {
  return testing_support::wine::active() ? "f:\\games\\n2i" : "/mnt/f/games/n2i";
}

}  // namespace

TEST(LapledgerReport, WorkedExampleOnConsoleAndInRecordsCsv) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", "records.txt");
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(game.read("records.csv"), kHeader + "demo" + kDemoCsv);
}

TEST(LapledgerReport, UpperCaseDosFolderReportsLikeLowerCase) {
  ScratchDir lower, upper;
  lower.write("nascar2.exe", "");
  add_track(lower, "tracks/demo", "demo.txt", "records.txt");
  upper.write("NASCAR2.EXE", "");
  add_track(upper, "TRACKS/demo", "DEMO.TXT", "RECORDS.TXT");
  upper.write("RECORDS.CSV", "stale");
  RunResult a = lapledger(lower), b = lapledger(upper);
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(b.out, kBanner + "demo" + kDemoConsole);
  EXPECT_EQ(upper.read("RECORDS.CSV"), lower.read("records.csv"));  // replaced, not doubled
  EXPECT_FALSE(upper.exists("records.csv"));

  // A track folder listed as ATLANTA keeps its listed name in both lines.
  ScratchDir dos;
  dos.write("NASCAR2.EXE", "");
  add_track(dos, "TRACKS/ATLANTA", "ATLANTA.TXT", "RECORDS.TXT");
  EXPECT_EQ(lapledger(dos).out, kBanner + "ATLANTA" + kDemoConsole);
  EXPECT_EQ(dos.read("records.csv"), kHeader + "ATLANTA" + kDemoCsv);
}

TEST(LapledgerReport, CommandLineTable) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", "records.txt");
  // Under Wine drive F: belongs to the whole prefix, and a batch test beside
  // this one may have pointed it at its batch folder: held here, on a folder
  // without one, so that "-X" finds none.
  std::optional<testing_support::wine::DriveF> no_batch;
  if (testing_support::wine::active()) {
    std::filesystem::create_directory(game / "f");
    no_batch.emplace(game / "f");
  }
  const std::string scan = kBanner + "demo" + kDemoConsole;
  // One word that is no command leaves the header alone, as it always has,
  // and says so, with the command or option it is nearest to.
  const auto header_only = [](const std::string& word, const std::string& meant = "") {
    return "lapledger: " + word + ": not a command; records.csv holds only its header" +
           (meant.empty() ? "" : "; did you mean " + meant + "?") + "\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string csv;
    int status = 0;
    std::string err = "";
  } cases[] = {
      {{}, scan, kHeader + "demo" + kDemoCsv},
      {{"foo"}, kBanner, kHeader, 0, header_only("foo")},
      {{"blankal"}, kBanner, kHeader, 0, header_only("blankal", "blankall")},
      {{"BLANKAL"}, kBanner, kHeader, 0, header_only("BLANKAL", "blankall")},
      {{"blank"}, kBanner, kHeader, 0, header_only("blank", "blanko")},
      {{"-html"}, kBanner, kHeader, 0, header_only("-html", "--html")},
      {{"help"}, kBanner, kHeader, 0, header_only("help", "--help")},
      {{"-y"}, kBanner, kHeader, 0, header_only("-y", "-x")},
      // Two bytes off a word of two is no nearness.
      {{"ab"}, kBanner, kHeader, 0, header_only("ab")},
      {{"-x", "extra"}, scan, kHeader + "demo" + kDemoCsv},
      {{"a", "b", "c"}, scan, kHeader + "demo" + kDemoCsv},
      // The batch folder does not exist here: no report ran.
      {{"-X"}, kBanner, kHeader, 2, "lapledger: " + shown_batch_folder() + ": no such folder\n"},
      // A lone "--" ends the options: the words after it are the program's.
      {{"--"}, scan, kHeader + "demo" + kDemoCsv},
      {{"--", "--verison"}, kBanner, kHeader, 0, header_only("--verison", "--version")},
      // Typed as the option is, but after "--": a word, with nothing nearer.
      {{"--", "-h"}, kBanner, kHeader, 0, header_only("-h")},
      {{"--", "--help", "extra"}, scan, kHeader + "demo" + kDemoCsv},
      // Single-dash and slash words beside others are words like any.
      {{"-h", "extra"}, scan, kHeader + "demo" + kDemoCsv},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    game.write("records.csv", "old");
    RunResult r = lapledger(game, c.args);
    EXPECT_EQ(r.status, c.status) << joined;
    EXPECT_EQ(r.out, c.out) << joined;
    EXPECT_EQ(r.err, c.err) << joined;
    EXPECT_EQ(game.read("records.csv"), c.csv) << joined;
  }
}

// An argument that begins with "--" is an option wherever it stands: help
// and version in any case are answered, any other is refused with status
// 2. None of them creates or changes a thing, though the words beside them
// would blank a track or write the report.
TEST(LapledgerReport, OptionsAreAnsweredOrRefusedWithNothingChanged) {
  ScratchDir game;
  const std::string help = lapledger(game, {"--help"}).out;
  ASSERT_EQ(help.rfind(kBanner + "Usage: lapledger", 0), 0u) << help;
  const std::string version = std::string("Lapledger ") + cli::kVersion + "\n";
  const auto refused = [](const std::string& option) { return testing_support::refusal("lapledger", option); };
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {{"--HELP"}, 0, help, ""},
      {{"--Help"}, 0, help, ""},
      {{"-H"}, 0, help, ""},
      {{"-?"}, 0, help, ""},
      {{"/h"}, 0, help, ""},
      {{"/H"}, 0, help, ""},
      {{"blanko", "demo", "--help"}, 0, help, ""},
      {{"blankall", "--HELP"}, 0, help, ""},
      {{"-x", "--help"}, 0, help, ""},
      {{"--help", "--verison"}, 0, help, ""},
      {{"--bogus", "--help"}, 0, help, ""},  // help is answered wherever it stands
      {{"--VERSION"}, 0, version, ""},
      {{"blankall", "--version"}, 0, version, ""},
      {{"foo", "bar", "--Version", "--help"}, 0, version, ""},
      {{"--verison"}, 2, "", refused("--verison")},
      {{"--hel"}, 2, "", refused("--hel")},
      {{"--help=all"}, 2, "", refused("--help=all")},
      {{"---help"}, 2, "", refused("---help")},
      {{"blanko", "demo", "--force"}, 2, "", refused("--force")},
      {{"blankall", "--dry-run"}, 2, "", refused("--dry-run")},
      {{"-x", "--bogus"}, 2, "", refused("--bogus")},
      {{"foo", "--verison", "--", "bar"}, 2, "", refused("--verison")},
  };
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", "records.txt");
  game.write("records.csv", kHeader + "demo" + kDemoCsv);
  const auto before = testing_support::snapshot(game);
  for (const auto& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    RunResult r = lapledger(game, c.args);
    EXPECT_EQ(r.status, c.status) << joined;
    EXPECT_EQ(r.out, c.out) << joined;
    EXPECT_EQ(r.err, c.err) << joined;
    EXPECT_EQ(testing_support::snapshot(game), before) << joined;
  }
}

// The help names the records file as every printed path is: in the host's
// form.
TEST(LapledgerReport, HelpShowsPathsInTheHostsForm) {
  ScratchDir game;
  RunResult r = lapledger(game, {"--help"});
  EXPECT_NE(r.out.find("lapledger blanko NAME  remove the RACEO lines of " +
                       testing_support::shown("tracks/NAME/records.txt") + "\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(shown_batch_folder()), std::string::npos) << r.out;
}

TEST(LapledgerReport, HelpAndVersionCreateNothing) {
  for (const char* arg : {"--help", "-h", "/?", "--version"}) {
    ScratchDir game;
    RunResult r = lapledger(game, {arg});
    EXPECT_EQ(r.status, 0) << arg;
    if (std::string(arg) == "--version") {
      EXPECT_EQ(r.out, std::string("Lapledger ") + cli::kVersion + "\n");
    } else {
      EXPECT_NE(r.out.find("Usage: lapledger"), std::string::npos) << arg;
    }
    EXPECT_TRUE(game.names().empty()) << arg;
  }
}

TEST(LapledgerReport, SkipsWhatIsNoTrackAndKeepsTracksWithoutRecords) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  game.write("tracks/readme.txt", "LENGT 1000\r\n");
  std::filesystem::create_directories(game / "tracks/empty");
  add_track(game, "tracks/short", "short.txt", "records.txt", "LENGT 0\r\nBLAP 30500\r\n");
  add_track(game, "tracks/negative", "negative.txt", "", "LENGT -1522\r\n");
  add_track(game, "tracks/nolength", "nolength.txt", "records.txt", "BLAP 30500\r\n");
  add_track(game, "tracks/renamed", "oval.txt", "records.txt");
  add_track(game, "tracks/norecords", "norecords.txt", "");
  // "tracks\.\..txt": an entry is a track whenever its description file exists.
  game.write("tracks/..txt", kDemoDescription);
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0);
  // Each folder left out is told why, in the listing's order, which is the
  // host's; "." (a track here), ".." and the plain file in silence.
  const auto left_out = [](const std::string& folder, const std::string& why) {
    return "lapledger: " + testing_support::shown("tracks/" + folder) + ": left out: " + why;
  };
  std::vector<std::string> told;
  for (std::size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
    told.push_back(r.err.substr(at, end - at));
  std::sort(told.begin(), told.end());
  EXPECT_EQ(told, (std::vector<std::string>{left_out("empty", "no description file empty.txt"),
                                            left_out("negative", "negative.txt has no LENGT above 0"),
                                            left_out("nolength", "nolength.txt has no LENGT above 0"),
                                            left_out("renamed", "no description file renamed.txt"),
                                            left_out("short", "short.txt has no LENGT above 0")}))
      << r.err;
  EXPECT_TRUE(r.err.ends_with("\n")) << r.err;
  const std::string dot_console =
      ". RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n";
  const std::string norecords_console =
      "norecords RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n";
  EXPECT_NE(r.out.find(norecords_console), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(dot_console), std::string::npos) << r.out;
  EXPECT_EQ(r.out.size(), kBanner.size() + norecords_console.size() + dot_console.size());
  std::string csv = game.read("records.csv");
  EXPECT_NE(csv.find("norecords,1,0.000,0.000,0.000,0.000,0.000,179.646,30.500,0.000,0.000,0.000,0.000,2,0.000\r\n"),
            std::string::npos);
}

// A number far beyond a float's range is the nearest float: a negative
// time too small for any float is -0 (printed with its sign); one far too
// large is infinity, though its exponent is negative. A hostile length of
// 1e400 is infinite, and so are the speeds: with a time of 1e400 too, that
// is infinity over infinity, a NaN, printed "-nan" on every host and
// machine, on the console and in records.csv alike.
TEST(LapledgerReport, NumbersFarBeyondTheRangeComeOutAsTheNearestFloat) {
  const std::string zeros(500, '0');
  const Figures cases[] = {
      {"-0 and infinity", kDemoDescription,
       "FASTT 1" + zeros + "e-100\r\nRACEO 30900\r\nRACET -0." + zeros + "1\r\n",
       " RACET 0.000mph(-0.000) RACEO 177.320mph(30.900) BLAP 179.646mph(30.500) FASTT 0.000mph(inf) RELS 2\n\n",
       ",1,0.000,-0.000,177.320,30.900,0.000,179.646,30.500,0.000,0.000,inf,0.000,2,0.987\r\n"},
      {"NaN", "LENGT 1e400\r\nBLAP 30500\r\nRELS 2\r\nTTYPE 1\r\n", "FASTT 30125\r\nRACEO 30900\r\nRACET 1e400\r\n",
       " RACET -nanmph(inf) RACEO infmph(30.900) BLAP infmph(30.500) FASTT infmph(30.125) RELS 2\n\n",
       ",1,-nan,inf,inf,30.900,-nan,inf,30.500,-nan,inf,30.125,-nan,2,-nan\r\n"},
  };
  for (const Figures& c : cases) expect_figures(c);
}

TEST(LapledgerReport, KeyedLinesAreScannedInTheirFirst64KiB) {
  // A number that starts past the first 64 KiB of its line is not seen;
  // the lines after a long one are read as ever.
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", "records.txt",
            "LENGT 1522\r\nBLAP" + std::string(70000, ' ') + "30500\r\nRELS 2\r\nTTYPE 1\r\n");
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner +
                       "demo RACET 175.334mph(31.250) RACEO 177.320mph(30.900) BLAP 0.000mph(0.000) "
                       "FASTT 181.882mph(30.125) RELS 2\n\n");
}

// No tracks folder to report, or a file in its place: the report file holds
// its header only, one line says why, and the status is 2, as for any
// report that did not run.
TEST(LapledgerReport, NoTracksFolder) {
  ScratchDir game;
  RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(r.err, "lapledger: tracks: no such folder\n");
  EXPECT_EQ(game.read("records.csv"), kHeader);

  game.write("tracks", "a file, not a folder");
  r = lapledger(game, {"two", "words"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: tracks: cannot open folder")) << r.err;
  EXPECT_EQ(game.read("records.csv"), kHeader);
}

// A read-only records.csv is not written over (status 2, the report still
// on the console), as a read-only records file is not replaced, and the
// message says it is read-only: also under Wine run as root, which maps
// the attribute onto permission bits that root's rights pass over.
TEST(LapledgerReport, ReadOnlyRecordsCsvIsLeftAsItWas) {
  if (!testing_support::wine::active() && geteuid() == 0) GTEST_SKIP() << "root writes a file whatever its permission bits";
  ScratchDir game;
  game.write("nascar2.exe", "");
  add_track(game, "tracks/demo", "demo.txt", "records.txt");
  game.write("RECORDS.CSV", "last report");
  testing_support::set_read_only(game / "RECORDS.CSV", true);
  RunResult r = lapledger(game);
  testing_support::set_read_only(game / "RECORDS.CSV", false);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, kBanner + "demo" + kDemoConsole);
  EXPECT_EQ(r.err, "lapledger: records.csv: it is read-only; not replaced\n");
  EXPECT_EQ(game.read("RECORDS.CSV"), "last report");
}

TEST(LapledgerReport, TracksComeInListingOrder) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (const char* name : {"zeta", "alpha", "mid"}) add_track(game, std::string("tracks/") + name, std::string(name) + ".txt", "records.txt");
  std::string expected = kBanner;
  for (const std::string& name : testing_support::listing_order(game / "tracks"))
    if (name != "." && name != "..") expected += name + kDemoConsole;
  EXPECT_EQ(lapledger(game).out, expected);
}

// Far more tracks than the report reads ahead of the one it prints, among
// entries that make none (a folder without a description file, a plain
// file): each track once, in the listing's order, on the console and in
// records.csv; each folder left out told in that order, the files in
// silence.
TEST(LapledgerReport, ManyTracksComeInListingOrder) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  for (int k = 0; k < 300; ++k) {
    std::string name = "t";
    name += std::to_string(k);
    if (k % 7 == 3)
      game.write("tracks/" + name + "/other.txt", "");
    else if (k % 11 == 5)
      game.write("tracks/" + name, "a plain file");
    else
      add_track(game, "tracks/" + name, name + ".txt", "records.txt");
  }
  std::string console = kBanner;
  std::string csv = kHeader;
  std::string told;
  for (const std::string& name : testing_support::listing_order(game / "tracks"))
    if (game.exists("tracks/" + name + "/" + name + ".txt")) {
      console += name + kDemoConsole;
      csv += name + kDemoCsv;
    } else if (game.exists("tracks/" + name + "/other.txt")) {
      told += "lapledger: " + testing_support::shown("tracks/" + name) + ": left out: no description file " + name +
              ".txt\n";
    }
  const RunResult r = lapledger(game);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, told);
  EXPECT_EQ(r.out, console);
  EXPECT_EQ(game.read("records.csv"), csv);
}

// The batch folder f:\games\n2i is /mnt/f/games/n2i: the test gives the
// program a private /mnt with the scratch folder as drive f.
TEST(LapledgerReport, RecBatchReadsTheFixedFolder) {
  ScratchDir scratch;
  scratch.write("game/nascar2.exe", "");
  scratch.write("f/GAMES/N2I/oval.rec", kDemoRecords);
  scratch.write("f/GAMES/N2I/OVAL.TXT", kDemoDescription);
  scratch.write("f/GAMES/N2I/demo.old.rec", "RACET 31250\r\n");
  scratch.write("f/GAMES/N2I/demo.txt", kDemoDescription);
  scratch.write("f/GAMES/N2I/demo.old.txt", "LENGT 1\r\n");  // not the stem's file
  scratch.write("f/GAMES/N2I/lone.rec", kDemoRecords);       // no description file
  scratch.write("f/GAMES/N2I/notes.txt", kDemoDescription);
  RunResult r = testing_support::run_with_drive_f(lapledger_run::lapledger_path(), {"-X"},
                                                  scratch);
  if (r.status != 0 && r.out.empty()) GTEST_SKIP() << "no private mount namespace here: " << r.err;

  const std::string demo_console =
      "demo RACET 175.334mph(31.250) RACEO 0.000mph(0.000) BLAP 179.646mph(30.500) FASTT 0.000mph(0.000) RELS 2\n\n";
  const std::string demo_csv = "demo,1,175.334,31.250,0.000,0.000,0.000,179.646,30.500,97.600,0.000,0.000,0.000,2,0.000\r\n";
  std::string out = kBanner, csv = kHeader;
  for (const std::string& name : testing_support::listing_order(scratch / "f/GAMES/N2I")) {
    if (name == "oval.rec") {
      out += "oval" + kDemoConsole;
      csv += "oval" + kDemoCsv;
    } else if (name == "demo.old.rec") {
      out += demo_console;
      csv += demo_csv;
    }
  }
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, out);
  EXPECT_EQ(scratch.read("game/records.csv"), csv);
}

// A large batch whose description files differ in case from their .rec
// files: every description is found through the folder's name index, which
// each reader builds from a listing of its own while the others list the
// same folder. Every track is reported, in the listing's order, every run.
TEST(LapledgerReport, LargeBatchOfCaseDifferingPairsReportsEveryTrack) {
  constexpr int kPairs = 1500;
  ScratchDir scratch;
  scratch.write("game/nascar2.exe", "");
  for (int k = 0; k < kPairs; ++k) {
    const std::string stem = std::to_string(k);
    scratch.write("f/GAMES/N2I/Trk" + stem + ".Rec", kDemoRecords);
    scratch.write("f/GAMES/N2I/trk" + stem + ".TXT", kDemoDescription);
  }
  std::string out = kBanner, csv = kHeader;
  for (const std::string& name : testing_support::listing_order(scratch / "f/GAMES/N2I"))
    if (name.ends_with(".Rec")) {
      const std::string track = name.substr(0, name.size() - 4);
      out += track + kDemoConsole;
      csv += track + kDemoCsv;
    }
  for (int run = 0; run < 3; ++run) {
    RunResult r = testing_support::run_with_drive_f(lapledger_run::lapledger_path(), {"-x"}, scratch);
    if (r.status != 0 && r.out.empty()) GTEST_SKIP() << "no private mount namespace here: " << r.err;
    EXPECT_EQ(r.status, 0) << "run " << run;
    EXPECT_EQ(r.err, "") << "run " << run;
    EXPECT_EQ(r.out, out) << "run " << run;
    EXPECT_EQ(scratch.read("game/records.csv"), csv) << "run " << run;
    if (HasFailure()) break;
  }
}

// Figures that fall exactly halfway between two printed values round to the
// even digit, on every host: the Windows programs print through mingw's C99
// stdio and compute in SSE2 registers, so that neither the system runtime's
// printf nor x87 extended precision changes the last digit.
TEST(LapledgerReport, ExactTiesRoundToEven) {
  const Figures cases[] = {
      {"a BLAP of 1062.5 ms is 1.0625 s", "LENGT 1000\r\nBLAP 1062.5\r\n", "",
       " RACET 0.000mph(0.000) RACEO 0.000mph(0.000) BLAP 3388.235mph(1.062) FASTT 0.000mph(0.000) RELS 0\n\n",
       ",0,0.000,0.000,0.000,0.000,0.000,3388.235,1.062,0.000,0.000,0.000,0.000,0,0.000\r\n"},
      {"an Opp% of 6.25 mph over 100 mph is 0.0625", "LENGT 1000\r\nBLAP 36000\r\n", "RACEO 576000\r\n",
       " RACET 0.000mph(0.000) RACEO 6.250mph(576.000) BLAP 100.000mph(36.000) FASTT 0.000mph(0.000) RELS 0\n\n",
       ",0,0.000,0.000,6.250,576.000,0.000,100.000,36.000,0.000,0.000,0.000,0.000,0,0.062\r\n"},
  };
  for (const Figures& c : cases) expect_figures(c);
}
