// The records page in a real browser: Chromium, headless, loads
// records.html from the disk, and the page it has built (its DOM, after the
// page's own script has run under the page's policy) is read back: every
// row with its bars, the hostile names as text and no element of theirs;
// a header clicked sorts the rows with their bars. It also takes the
// README's picture of the page for examples/game.
//
// Without Chromium the tests are skipped, saying so, unless REQUIRE_BROWSER
// is set (CI sets it): then they fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "lapledger_run.h"
#include "page_reader.h"
#include "records_page_checks.h"
#include "scratch.h"

namespace {

using lapledger_run::kDemoDescription;
using lapledger_run::lapledger;
using testing_support::HtmlNode;
using testing_support::read_html;
using testing_support::RunResult;
using testing_support::ScratchDir;

// The browser to load the page in: CHROMIUM, or chromium on the PATH; ""
// when there is none.
std::string find_browser() {
  if (const char* named = std::getenv("CHROMIUM"); named && *named) return named;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin";
  for (std::size_t begin = 0; begin <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', begin), folders.size());
    const std::filesystem::path candidate = std::filesystem::path(folders.substr(begin, end - begin)) / "chromium";
    if (!candidate.parent_path().empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    begin = end + 1;
  }
  return "";
}

#define BROWSER_OR_SKIP(browser)                                                              \
  const std::string browser = find_browser();                                                 \
  if (browser.empty()) {                                                                      \
    if (std::getenv("REQUIRE_BROWSER")) FAIL() << "REQUIRE_BROWSER is set and no chromium";   \
    GTEST_SKIP() << "no chromium here (apt-get install chromium): the page is not loaded";   \
  }

// Chromium, headless, with a profile of its own in the scratch folder, so
// that tests running at once do not share one; without the sandbox, which
// a container or root does not allow, and without /dev/shm, which a
// container keeps small.
RunResult chromium(const std::string& browser, const ScratchDir& scratch, const std::vector<std::string>& args) {
  std::vector<std::string> words = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                    "--no-first-run", "--user-data-dir=" + (scratch / "profile").string()};
  words.insert(words.end(), args.begin(), args.end());
  return testing_support::run(browser, words, scratch.path(), {"HOME=" + scratch.path().string()});
}

// The DOM the browser built from the file, read back strictly.
HtmlNode loaded(const std::string& browser, const ScratchDir& scratch, const std::filesystem::path& page) {
  const RunResult r = chromium(browser, scratch, {"--dump-dom", "file://" + page.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return read_html(r.out);
}

const std::vector<std::string> kHostileNames = {"<img src=x onerror=alert(1)>", "&amp;",
                                                "\"><svg onload=alert(1)>", "<script>alert(1)"};

// A game of the hostile names and of tracks whose figures differ, so that
// a sort has something to put in order.
void hostile_game(const ScratchDir& game) {
  game.write("nascar2.exe", "");
  int racet = 30000;
  for (const std::string& name : kHostileNames) {
    game.write("tracks/" + name + "/" + name + ".txt", kDemoDescription);
    game.write("tracks/" + name + "/records.txt", "FASTT 30125\r\nRACEO 30900\r\nRACET " + std::to_string(racet) + "\r\n");
    racet += 700;
  }
  game.write("tracks/slow/slow.txt", kDemoDescription);
  game.write("tracks/slow/records.txt", "FASTT 30125\r\nRACET 33000\r\n");
  game.write("tracks/untimed/untimed.txt", kDemoDescription);
}

// The page with the policy left out and a script of the test's own after
// the page's: the clicks it gives the headers, in turn.
std::string with_clicks(const std::string& page, const std::vector<int>& columns) {
  std::string variant = page;
  const std::size_t policy = variant.find("<meta http-equiv=\"Content-Security-Policy\"");
  variant.erase(policy, variant.find('\n', policy) + 1 - policy);
  std::string clicks = "<script>";
  for (int column : columns) clicks += "document.querySelectorAll(\"th\")[" + std::to_string(column) + "].click();";
  variant.insert(variant.rfind("</body>"), clicks + "</script>\r\n");
  return variant;
}

// A row as a line of records.csv followed by what its bars say: a bar
// that stayed behind when its row moved would show in another row.
std::string row_with_bars(const HtmlNode& row) {
  std::string line = records_page::row_line(row);
  for (const std::string& bar : records_page::bar_values(row)) line += " | " + bar;
  return line;
}

// The rows' order after a sort by a header (the bars' column after the
// name's counts among them): the page's rows as written, which stand in
// the order of the names, sorted by the column's figure, a figure that is
// not there last; ties as written.
std::vector<std::string> sorted_rows(const std::vector<const HtmlNode*>& rows, std::size_t header, bool ascending) {
  std::vector<const HtmlNode*> order = rows;
  if (header == 0 && !ascending) std::reverse(order.begin(), order.end());
  const auto value = [&](const HtmlNode* row) {
    const std::string text = records_page::own_text(*row->all("td")[header]);
    return text == "\xe2\x80\x94" ? std::nan("") : std::stod(text);
  };
  if (header != 0)
    std::stable_sort(order.begin(), order.end(), [&](const HtmlNode* a, const HtmlNode* b) {
      const double x = value(a), y = value(b);
      if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
      return ascending ? x < y : y < x;
    });
  std::vector<std::string> lines;
  for (const HtmlNode* row : order) lines.push_back(row_with_bars(*row));
  return lines;
}

std::vector<std::string> rows_with_bars(const HtmlNode& dom) {
  std::vector<std::string> lines;
  for (const HtmlNode* row : records_page::body_rows(dom)) lines.push_back(row_with_bars(*row));
  return lines;
}

}  // namespace

// The page as the browser builds it: every row with records.csv's figures
// and its bars, the hostile names as text and none of the elements
// or handlers they spell, and the page's script run under its policy (it
// marks the table sortable).
TEST(LapledgerBrowser, HostileNamesStayTextInTheLoadedPage) {
  BROWSER_OR_SKIP(browser);
  ScratchDir game;
  hostile_game(game);
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  const HtmlNode dom = loaded(browser, game, game / "records.html");
  records_page::expect_report_on_page(dom, game.read("records.csv"));
  records_page::expect_nothing_leaves_the_page(dom);
  EXPECT_EQ(dom.all("script").size(), 1u);
  EXPECT_TRUE(dom.all("svg").empty());
  EXPECT_TRUE(dom.all("img").empty());
  std::vector<std::string> names;
  for (const HtmlNode* row : records_page::body_rows(dom)) names.push_back(row->all("td")[0]->text_content());
  for (const std::string& name : kHostileNames)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name << " is not a row's text";
  const std::vector<const HtmlNode*> tables = dom.all("table");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->attribute("class"), "sortable") << "the page's script did not run under its policy";
}

// A click on a header sorts the rows by that column, numbers as numbers
// and a dash last, each row with its bars; a second click sorts the other
// way. The page opens sorted by the name, so one click on it reverses.
TEST(LapledgerBrowser, ClickingAHeaderSortsTheRowsWithTheirBars) {
  BROWSER_OR_SKIP(browser);
  ScratchDir game;
  hostile_game(game);
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  const std::string page = game.read("records.html");
  const HtmlNode as_written = read_html(page);
  const std::vector<const HtmlNode*> written_rows = records_page::body_rows(as_written);
  ASSERT_EQ(written_rows.size(), kHostileNames.size() + 2);
  const struct {
    std::vector<int> clicks;
    std::size_t column;
    bool ascending;
  } cases[] = {{{10}, 10, true}, {{0}, 0, false}, {{0, 0}, 0, true}, {{4, 4}, 4, false}};
  for (const auto& c : cases) {
    game.write("sorted.html", with_clicks(page, c.clicks));
    const HtmlNode dom = loaded(browser, game, game / "sorted.html");
    EXPECT_EQ(rows_with_bars(dom), sorted_rows(written_rows, c.column, c.ascending)) << "column " << c.column;
    EXPECT_EQ(dom.all("th")[c.column]->attribute("aria-sort"), c.ascending ? "ascending" : "descending");
  }
}

// The README's picture: the page of examples/game as the browser shows it,
// kept as records-page.png in the test's folder (docs/records-page.png is
// a copy of it).
TEST(LapledgerBrowser, ThePictureOfTheExamplePage) {
  BROWSER_OR_SKIP(browser);
  ScratchDir game;
  std::filesystem::copy(SOURCE_DIR "/examples/game", game.path(), std::filesystem::copy_options::recursive);
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  const std::filesystem::path picture = std::filesystem::current_path() / "records-page.png";
  std::filesystem::remove(picture);
  const RunResult r = chromium(browser, game, {"--hide-scrollbars", "--window-size=1200,420",
                                               "--screenshot=" + picture.string(), "file://" + (game / "records.html").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testing_support::read_file(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
}
