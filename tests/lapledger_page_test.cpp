// Lapledger's records page end to end: the built program with --html in
// scratch game folders, records.html read back by a strict HTML reader
// and held to records.csv, to the README's column lines, and byte for byte
// to the page every host writes for one folder.
#include <gtest/gtest.h>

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
