// Lapledger's records page end to end: the built program with --html in
// scratch game folders, records.html read back by a strict HTML reader
// and held to records.csv, to the README's column lines, and byte for byte
// to the page every host writes for one folder.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "lapledger_run.h"
#include "page_reader.h"
#include "records_page_checks.h"
#include "scratch.h"
#include "windows_under_wine.h"

namespace {

using lapledger_run::kBanner;
using lapledger_run::kDemoConsole;
using lapledger_run::kDemoDescription;
using lapledger_run::kDemoRecords;
using lapledger_run::kHeader;
using lapledger_run::lapledger;
using testing_support::HtmlNode;
using testing_support::read_html;
using testing_support::RunResult;
using testing_support::ScratchDir;

// A game folder with the game's executable, so that lengths are used as
// read, and tracks that show each state of the chart: every time, no race
// time, no opponent's time, no records file, and a name with the
// characters HTML has entities for that a Windows name may hold.
void varied_game(const ScratchDir& game) {
  game.write("nascar2.exe", "");
  const auto track = [&](const std::string& name, const std::string& records) {
    game.write("tracks/" + name + "/" + name + ".txt", kDemoDescription);
    if (!records.empty()) game.write("tracks/" + name + "/records.txt", records);
  };
  track("demo", kDemoRecords);
  track("norace", "FASTT 30125\r\nRACEO 30900\r\n");
  track("noopp", "FASTT 30125\r\nRACET 31250\r\n");
  track("norecords", "");
  track("Café & Co's", "FASTT 29000\r\nRACEO 30900\r\nRACET 29500\r\n");
}

// The README's line for each column of the report, in their order.
std::vector<std::pair<std::string, std::string>> readme_columns() {
  std::vector<std::pair<std::string, std::string>> columns;
  std::istringstream readme(testing_support::read_file(SOURCE_DIR "/README.md"));
  const std::regex row(R"(^\| `([^`]+)` \| (.+) \|$)");
  bool in_table = false;
  for (std::string line; std::getline(readme, line);) {
    if (line == "| Column | What it holds |") in_table = true;
    if (!in_table) continue;
    if (line.empty()) break;
    std::smatch match;
    if (std::regex_match(line, match, row)) columns.emplace_back(match[1], match[2]);
  }
  return columns;
}

// The words that head the columns, with their units.
const std::string kColumnWords[] = {"Track", "Type", "Race lap (mph)", "Race lap time (s)", "Opponent (mph)",
                                    "Opponent time (s)", "Race lap, % of opponent", "Reference lap (mph)",
                                    "Reference time (s)", "Race lap, % of reference", "Fastest lap (mph)",
                                    "Fastest time (s)", "Race lap, % of fastest", "RELS value",
                                    "Opponent \xc3\xb7 reference (ratio)"};

// Lapledger run at a moment the test chooses, 2026-12-23T04:26:40Z.
constexpr const char* kEpoch = "SOURCE_DATE_EPOCH=1798000000";
RunResult at_epoch(const ScratchDir& game, const std::vector<std::string>& args) {
  return testing_support::run(lapledger_run::lapledger_path(), args, game.path(), {kEpoch});
}

HtmlNode page_of(const ScratchDir& game, const std::string& name = "records.html") {
  return read_html(game.read(name));
}

}  // namespace

// The report with --html prints and writes what it does without, and the
// page holds it all: a row for each line of records.csv with its very
// figures, a chart group for each, the README's line as each column's
// title, a heading with the folder and the count, and nothing that loads.
TEST(LapledgerPage, HoldsTheReportAndChangesNothingElse) {
  ScratchDir game;
  varied_game(game);
  const RunResult plain = lapledger(game);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string csv = game.read("records.csv");
  EXPECT_FALSE(game.exists("records.html"));

  const RunResult paged = lapledger(game, {"--html"});
  EXPECT_EQ(paged.status, 0);
  EXPECT_EQ(paged.err, "");
  EXPECT_EQ(paged.out, plain.out);
  EXPECT_EQ(game.read("records.csv"), csv);
  const HtmlNode page = page_of(game);
  records_page::expect_report_on_page(page, csv);
  records_page::expect_nothing_leaves_the_page(page);

  records_page::expect_summary_of(page, csv);

  // Each column in words with its unit, records.csv's code small beside
  // them and the README's line on hover; the bars' column after the name.
  std::vector<const HtmlNode*> headers = page.all("th");
  ASSERT_EQ(headers.size(), 16u);
  EXPECT_EQ(headers[1]->attribute("class"), "bars");
  headers.erase(headers.begin() + 1);
  const std::vector<std::pair<std::string, std::string>> columns = readme_columns();
  ASSERT_EQ(columns.size(), 15u);
  std::string header_line;
  for (std::size_t k = 0; k < headers.size(); ++k) {
    const std::vector<const HtmlNode*> code = headers[k]->all("small");
    ASSERT_EQ(code.size(), 1u) << "column " << k;
    if (k) header_line += ',';
    header_line += code[0]->text_content();
    EXPECT_EQ(code[0]->text_content(), columns[k].first) << "column " << k;
    EXPECT_EQ(headers[k]->attribute("title"), columns[k].second) << "column " << k;
    EXPECT_EQ(records_page::own_text(*headers[k]), kColumnWords[k]) << "column " << k;
  }
  EXPECT_EQ(header_line + "\r\n", kHeader);
  ASSERT_EQ(page.all("h1").size(), 1u);
  EXPECT_EQ(page.all("h1")[0]->text_content(), "Lap records of tracks: 5 tracks");
}

// --html wherever it stands, with -x as without; after "--" it is a word,
// and a single word writes the report's header only, and no page.
TEST(LapledgerPage, OptionInAnyPlace) {
  ScratchDir game;
  varied_game(game);
  ASSERT_EQ(lapledger(game).status, 0);
  const std::string csv = game.read("records.csv");
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--html"}, {"--HTML"}, {"two", "--Html", "words"}, {"--html", "--"}}) {
    std::filesystem::remove(game / "records.html");
    const RunResult r = lapledger(game, args);
    EXPECT_EQ(r.status, 0) << args[0];
    EXPECT_EQ(game.read("records.csv"), csv) << args[0];
    records_page::expect_report_on_page(page_of(game), csv);
  }
  std::filesystem::remove(game / "records.html");
  RunResult r = lapledger(game, {"--", "--html"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner);
  EXPECT_EQ(game.read("records.csv"), kHeader);
  EXPECT_FALSE(game.exists("records.html")) << "after \"--\", --html is a word";
  // One word beside --html: the header only, and a page of no track.
  r = lapledger(game, {"--html", "foo"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(game.read("records.csv"), kHeader);
  const HtmlNode page = page_of(game);
  EXPECT_EQ(page.all("h1")[0]->text_content(), "Lap records: 0 tracks");
  EXPECT_TRUE(page.all("table").empty());
  ASSERT_EQ(page.all("p").size(), 2u);
  EXPECT_TRUE(page.all("p")[1]->text_content().starts_with("No track to show. This run reported no folder"));
}

TEST(LapledgerPage, WithTheRecBatch) {
  ScratchDir scratch;
  scratch.write("game/nascar2.exe", "");
  scratch.write("f/GAMES/N2I/oval.rec", kDemoRecords);
  scratch.write("f/GAMES/N2I/OVAL.TXT", kDemoDescription);
  const RunResult r = testing_support::run_with_drive_f(lapledger_run::lapledger_path(), {"-x", "--html"}, scratch);
  if (r.status != 0 && r.out.empty()) GTEST_SKIP() << "no private mount namespace here: " << r.err;
  EXPECT_EQ(r.out, kBanner + "oval" + kDemoConsole);
  const HtmlNode page = read_html(scratch.read("game/records.html"));
  records_page::expect_report_on_page(page, scratch.read("game/records.csv"));
  const std::string folder = testing_support::wine::active() ? "f:\\games\\n2i" : "/mnt/f/games/n2i";
  EXPECT_EQ(page.all("h1")[0]->text_content(), "Lap records of " + folder + ": 1 track");
}

// records.html is found without regard to case and replaced under its own
// spelling; one that cannot be replaced is told of and ends with 2, while
// the console and records.csv are complete.
TEST(LapledgerPage, ReplacedWhateverItsCaseOrToldOf) {
  ScratchDir game;
  varied_game(game);
  game.write("RECORDS.HTML", "the last page");
  RunResult r = lapledger(game, {"--html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(game.names(), (std::vector<std::string>{"RECORDS.HTML", "nascar2.exe", "records.csv", "tracks"}));
  const std::string page = game.read("RECORDS.HTML");
  records_page::expect_report_on_page(read_html(page), game.read("records.csv"));

  std::filesystem::remove(game / "RECORDS.HTML");
  std::filesystem::create_directories(game / "records.html");  // a folder in the page's place
  const RunResult plain = lapledger(game);
  r = lapledger(game, {"--html"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_TRUE(testing_support::is_diagnostic(r.err, "lapledger: records.html: cannot create")) << r.err;
  EXPECT_EQ(game.names(), (std::vector<std::string>{"nascar2.exe", "records.csv", "records.html", "tracks"}));
}

// The same folder gives the same page, byte for byte, on every host: the
// Windows program's page under Wine is the Linux program's, but for the
// game folder's path, which the test puts in the expected page's place.
// The report's time is SOURCE_DATE_EPOCH's. One track, so that no host's
// listing order changes the page.
TEST(LapledgerPage, TheSamePageOnEveryHost) {
  ScratchDir game;
  game.write("nascar2.exe", "");
  game.write("tracks/Café & Co's/Café & Co's.txt", kDemoDescription);
  game.write("tracks/Café & Co's/records.txt", "FASTT 30125\r\nRACET 31250\r\n");
  ASSERT_EQ(at_epoch(game, {"--html"}).status, 0);
  const std::string expected = testing_support::read_file(SOURCE_DIR "/tests/lapledger_page_expected.html");
  std::string page = game.read("records.html");
  const std::string before = "<b id=\"game\">";
  const std::size_t folder = page.find(before);
  ASSERT_NE(folder, std::string::npos);
  page.replace(folder + before.size(), page.find("</b>", folder) - folder - before.size(), "GAME");
  if (page != expected) testing_support::write_file("lapledger_page_got.html", page);
  EXPECT_TRUE(page == expected) << "records.html differs from tests/lapledger_page_expected.html: "
                                << "it is kept as lapledger_page_got.html in the test's folder";
}

// Where a records.csv was there before the run, the page says since when
// (that file's time) and marks each track whose times differ from it, in
// its row with the new and the old time; a track the old file did not
// have is marked new, and one it had that is no longer reported is named.
TEST(LapledgerPage, MarksWhatChangedSinceTheLastReport) {
  ScratchDir game;
  varied_game(game);
  game.write("tracks/gone/gone.txt", kDemoDescription);
  game.write("tracks/Away/Away.txt", kDemoDescription);
  ASSERT_EQ(lapledger(game).status, 0);
  std::filesystem::remove_all(game / "tracks/gone");
  std::filesystem::remove_all(game / "tracks/Away");
  game.write("tracks/demo/records.txt", "FASTT 30125\r\nRACEO 30900\r\nRACET 30000\r\n");
  game.write("tracks/fresh/fresh.txt", kDemoDescription);
  // 2026-12-22T20:00:00Z, whatever the file system's clock.
  const auto then = std::filesystem::file_time_type::clock::now() -
                    std::chrono::seconds(std::time(nullptr) - std::time_t{1797969600});
  std::filesystem::last_write_time(game / "records.csv", then);

  ASSERT_EQ(at_epoch(game, {"--html"}).status, 0);
  const HtmlNode page = page_of(game);
  records_page::expect_report_on_page(page, game.read("records.csv"));
  std::map<std::string, std::string> marked;
  for (const HtmlNode* row : records_page::body_rows(page)) {
    const std::vector<const HtmlNode*> news = row->all("span");
    if (row->attribute("class") == "changed") marked[records_page::row_name(*row)] = news.at(0)->text_content();
  }
  EXPECT_EQ(marked, (std::map<std::string, std::string>{{"demo", "race lap new: 30.000 s, was 31.250 s"},
                                                         {"fresh", "new track"}}));
  const HtmlNode* changes = nullptr;
  for (const HtmlNode* p : page.all("p"))
    if (p->attribute("id") == "changes") changes = p;
  ASSERT_NE(changes, nullptr);
  EXPECT_EQ(changes->text_content(),
            "Since the last records.csv, of 2026-12-22 20:00:00 UTC: 1 track with new times, 1 new track, marked in "
            "their rows; 2 tracks no longer reported: Away, gone.");
  EXPECT_EQ(changes->all("time").at(0)->attribute("datetime"), "2026-12-22T20:00:00Z");

  // Again at once: nothing changed since.
  ASSERT_EQ(at_epoch(game, {"--html"}).status, 0);
  const HtmlNode again = page_of(game);
  for (const HtmlNode* row : records_page::body_rows(again)) EXPECT_EQ(row->attribute("class"), "");
  for (const HtmlNode* p : again.all("p")) {
    if (p->attribute("id") != "changes") continue;
    EXPECT_TRUE(p->text_content().ends_with(": no track has new times, and none is new.")) << p->text_content();
  }
}

// An old records.csv of any other form gives no comparison, said on the
// page, and the report runs as ever: records.csv and the console as
// without it, status 0.
TEST(LapledgerPage, AnOldFileOfAnyFormOnlyMeansNoComparison) {
  ScratchDir game;
  varied_game(game);
  ASSERT_EQ(lapledger(game).status, 0);
  const std::string csv = game.read("records.csv");
  const struct {
    std::string bytes;
    std::string said;
  } cases[] = {
      {"", "it does not start with the report's header"},
      {std::string("\0\xff\r\n\x1b[2J", 7), "it does not start with the report's header"},
      {kHeader + "demo,1,2\r\n", "a line of it is no report line"},
      {kHeader + ",1,2,3,4,5,6,7,8,9,10,11,12,13,14\r\n", "a line of it is no report line"},
      {kHeader + std::string(17u << 20, ','), "it is too large to be a report"},
  };
  for (const auto& c : cases) {
    game.write("records.csv", c.bytes);
    const RunResult r = lapledger(game, {"--html"});
    EXPECT_EQ(r.status, 0) << c.said;
    EXPECT_EQ(r.err, "") << c.said;
    EXPECT_EQ(game.read("records.csv"), csv) << c.said;
    const HtmlNode page = page_of(game);
    records_page::expect_report_on_page(page, csv);
    std::string changes;
    for (const HtmlNode* p : page.all("p"))
      if (p->attribute("id") == "changes") changes = p->text_content();
    EXPECT_EQ(changes, "The records.csv here before this run was not compared: " + c.said + ".");
    for (const HtmlNode* row : records_page::body_rows(page)) EXPECT_EQ(row->attribute("class"), "") << c.said;
  }
}

// A page of no track says so in words, why, and what a track needs to be
// shown, with no empty table: no tracks folder, one that holds nothing,
// and one whose only folder has no length; the .rec batch the same.
TEST(LapledgerPage, APageOfNoTrackSaysWhatATrackNeeds) {
  const std::string folder_needs =
      "A track is shown when it is a folder NAME in it holding NAME.txt, the description, with a line LENGT above 0 "
      "(the length in thousandths of a mile), and records.txt with the lap times FASTT, RACEO and RACET.";
  const struct {
    std::vector<std::pair<std::string, std::string>> files;
    std::string said;
  } cases[] = {
      {{{"nascar2.exe", ""}}, "No track to show. The folder tracks is not there, or could not be listed (the run said why). "},
      {{{"tracks/.keep", ""}}, "No track to show. The folder tracks holds no track that has a length. "},
      {{{"tracks/short/short.txt", "LENGT 0\r\n"}}, "No track to show. The folder tracks holds no track that has a length. "},
  };
  for (const auto& c : cases) {
    ScratchDir game;
    for (const auto& [name, bytes] : c.files) game.write(name, bytes);
    (void)lapledger(game, {"--html"});
    const HtmlNode page = page_of(game);
    EXPECT_EQ(page.all("h1").at(0)->text_content(), "Lap records of tracks: 0 tracks");
    EXPECT_TRUE(page.all("table").empty()) << c.said;
    EXPECT_TRUE(page.all("ul").empty()) << c.said;
    std::string empty;
    for (const HtmlNode* p : page.all("p"))
      if (p->attribute("id") == "empty") empty = p->text_content();
    EXPECT_EQ(empty, c.said + folder_needs);
  }
}

// The report's time is the clock's, or SOURCE_DATE_EPOCH's when that is
// a number; either way in UTC, said so.
TEST(LapledgerPage, TheReportsTimeInUtc) {
  ScratchDir game;
  varied_game(game);
  const struct {
    std::string epoch;
    std::string shown;
  } cases[] = {{"0", "1970-01-01 00:00:00 UTC"}, {"1798000000", "2026-12-23 04:26:40 UTC"},
               {"951782400", "2000-02-29 00:00:00 UTC"}, {"4102444799", "2099-12-31 23:59:59 UTC"}};
  for (const auto& c : cases) {
    const RunResult r = testing_support::run(lapledger_run::lapledger_path(), {"--html"}, game.path(),
                                             {"SOURCE_DATE_EPOCH=" + c.epoch});
    ASSERT_EQ(r.status, 0);
    const HtmlNode page = page_of(game);
    const std::vector<const HtmlNode*> times = page.all("time");
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times[0]->text_content(), c.shown);
    EXPECT_TRUE(page.all("p").at(0)->text_content().starts_with("Reported on " + c.shown + " (times in UTC)"));
  }
  char before[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(before, sizeof before, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
  for (const std::string not_a_number : {"", "soon", "12x"}) {
    ASSERT_EQ(testing_support::run(lapledger_run::lapledger_path(), {"--html"}, game.path(),
                                   {"SOURCE_DATE_EPOCH=" + not_a_number})
                  .status,
              0);
    const std::string datetime = page_of(game).all("time").at(0)->attribute("datetime");
    EXPECT_GE(datetime, std::string(before)) << not_a_number;
  }
}
