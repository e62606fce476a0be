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
#include <cstdio>
#include <map>
#include <sstream>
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
// the page's.
std::string with_script(const std::string& page, const std::string& script) {
  std::string variant = page;
  const std::size_t policy = variant.find("<meta http-equiv=\"Content-Security-Policy\"");
  variant.erase(policy, variant.find('\n', policy) + 1 - policy);
  variant.insert(variant.rfind("</body>"), "<script>" + script + "</script>\r\n");
  return variant;
}

// The clicks the test's script gives the headers, in turn, or the Enter
// key pressed on them.
std::string with_clicks(const std::string& page, const std::vector<int>& columns, bool by_key = false) {
  std::string clicks;
  for (int column : columns)
    clicks += "document.querySelectorAll(\"th\")[" + std::to_string(column) + "]" +
              (by_key ? ".dispatchEvent(new KeyboardEvent(\"keydown\", {key: \"Enter\"}));" : ".click();");
  return with_script(page, clicks);
}

// What the test's script measures of the page as laid out, as the words
// "name=value" it leaves in the body's data-measured, read back: how far
// down the first row starts, whether the page is wider than the window,
// and the colours and display of a few parts. With `print`, the page's
// print style is taken as the screen's first.
std::map<std::string, std::string> measured(const std::string& browser, const ScratchDir& game, const std::string& page,
                                            const std::vector<std::string>& flags, bool print) {
  const std::string script = std::string(print ? "Array.prototype.forEach.call(document.styleSheets[0].cssRules, function (r) {"
                                                 "  if (r.media && r.media.mediaText === 'print') r.media.mediaText = 'all'; });"
                                               : "") +
                             "var body = document.body, style = getComputedStyle(body), row = document.querySelector('tbody tr'),"
                             "  hint = document.querySelector('.hint'), box = document.querySelector('.scroll');"
                             "body.setAttribute('data-measured', ['first-row=' + Math.round(row.getBoundingClientRect().top),"
                             "  'wider=' + (document.documentElement.scrollWidth > document.documentElement.clientWidth),"
                             "  'background=' + style.backgroundColor.replace(/ /g, ''), 'color=' + style.color.replace(/ /g, ''),"
                             "  'hint=' + getComputedStyle(hint).display, 'box=' + getComputedStyle(box).overflowY,"
                             "  'table=' + Math.round(document.querySelector('table').getBoundingClientRect().width)].join(' '));"
                             // A bar with the focus shows its value beside it, as its title has it.
                             "var bar = document.querySelector('td.bars span[title]'); bar.focus();"
                             "body.setAttribute('data-measured', body.getAttribute('data-measured') + ' window-focused=' +"
                             "  document.hasFocus() + ' bar-focused=' + (document.activeElement === bar) + ' focused-value-shown=' +"
                             "  (getComputedStyle(bar, '::after').content === '\"' + bar.title + '\"'));";
  game.write("measured.html", with_script(page, script));
  std::vector<std::string> args = flags;
  args.insert(args.end(), {"--dump-dom", "file://" + (game / "measured.html").string()});
  const RunResult r = chromium(browser, game, args);
  EXPECT_EQ(r.status, 0) << r.err;
  const HtmlNode dom = read_html(r.out);
  std::map<std::string, std::string> found;
  std::istringstream words(dom.all("body").at(0)->attribute("data-measured"));
  for (std::string word; words >> word;) {
    const std::size_t equals = word.find('=');
    found[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return found;
}

// The red, green and blue of a colour given as "rgb(r,g,b)", added.
int brightness(const std::string& colour) {
  int r = 0, g = 0, b = 0;
  std::sscanf(colour.c_str(), "rgb(%d,%d,%d)", &r, &g, &b);
  return r + g + b;
}

// A game of `count` tracks with their times, named T0000 and on.
void many_tracks(const ScratchDir& game, int count) {
  game.write("nascar2.exe", "");
  for (int k = 0; k < count; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "T%04d", k);
    game.write(std::string("tracks/") + name + "/" + name + ".txt", kDemoDescription);
    game.write(std::string("tracks/") + name + "/records.txt",
               "FASTT 30125\r\nRACEO 30900\r\nRACET " + std::to_string(29000 + k * 3) + "\r\n");
  }
}

// A screenshot of the page kept in the test's folder under the name.
void take_picture(const std::string& browser, const ScratchDir& game, const std::string& page,
                  const std::string& name, const std::vector<std::string>& flags) {
  const std::filesystem::path picture = std::filesystem::current_path() / name;
  std::filesystem::remove(picture);
  std::vector<std::string> args = flags;
  args.insert(args.end(), {"--hide-scrollbars", "--window-size=1280,720", "--screenshot=" + picture.string(),
                           "file://" + (game / page).string()});
  const RunResult r = chromium(browser, game, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testing_support::read_file(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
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
// way; Enter on a header does as a click. The page opens sorted by the
// name, so one click on it reverses.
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
    bool by_key = false;
  } cases[] = {{{10}, 10, true}, {{0}, 0, false}, {{0, 0}, 0, true}, {{4, 4}, 4, false}, {{12, 12}, 12, false, true}};
  for (const auto& c : cases) {
    game.write("sorted.html", with_clicks(page, c.clicks, c.by_key));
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
  const RunResult r = chromium(browser, game, {"--hide-scrollbars", "--window-size=1280,640",
                                               "--screenshot=" + picture.string(), "file://" + (game / "records.html").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(testing_support::read_file(picture).starts_with("\x89PNG\r\n\x1a\n")) << picture;
}

// A thousand tracks in a window of 1280 pixels, and in one of 640 (the
// same at 200 % zoom): the first row is near the top, the table scrolls in
// its own box, and the page is never wider than the window.
TEST(LapledgerBrowser, AThousandTracksStartNearTheTopAtAnyWidth) {
  BROWSER_OR_SKIP(browser);
  ScratchDir game;
  many_tracks(game, 1000);
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  const std::string page = game.read("records.html");
  for (const std::string size : {"--window-size=1280,800", "--window-size=640,400"}) {
    std::map<std::string, std::string> found = measured(browser, game, page, {size}, false);
    ASSERT_TRUE(found.count("first-row")) << size;
    EXPECT_LT(std::stoi(found["first-row"]), size.ends_with("800") ? 600 : 1100) << size;
    EXPECT_EQ(found["wider"], "false") << size;
    EXPECT_EQ(found["box"], "auto") << size;
  }
}

// Dark where the reader's system asks for it, and in print black on white
// with the table whole, as wide as the paper at most, and no words about
// clicking, whatever the reader's
// colours: the renderings' properties, and their pictures kept in the
// test's folder (docs/records-page-dark.png and docs/records-page-print.png
// are copies of them).
TEST(LapledgerBrowser, DarkAndPrintRenderings) {
  BROWSER_OR_SKIP(browser);
  ScratchDir game;
  std::filesystem::copy(SOURCE_DIR "/examples/game", game.path(), std::filesystem::copy_options::recursive);
  ASSERT_EQ(lapledger(game, {"--html"}).status, 0);
  const std::string page = game.read("records.html");

  // A headless window is given the focus only now and then, and a bar
  // shows that it has the focus only in a window that has it: a few loads,
  // until one has.
  std::map<std::string, std::string> light;
  for (int load = 0; load < 8 && light["window-focused"] != "true"; ++load)
    light = measured(browser, game, page, {}, false);
  EXPECT_GT(brightness(light["background"]), 700) << light["background"];
  EXPECT_LT(brightness(light["color"]), 100) << light["color"];
  EXPECT_NE(light["hint"], "none");
  EXPECT_EQ(light["bar-focused"], "true");
  ASSERT_EQ(light["window-focused"], "true") << "no load of the page had the focus";
  EXPECT_EQ(light["focused-value-shown"], "true");

  std::map<std::string, std::string> dark = measured(browser, game, page, {"--force-dark-mode"}, false);
  EXPECT_LT(brightness(dark["background"]), 100) << dark["background"];
  EXPECT_GT(brightness(dark["color"]), 600) << dark["color"];
  take_picture(browser, game, "records.html", "records-page-dark.png", {"--force-dark-mode"});

  // In a window as wide as A4 in landscape less its margins, at 96 pixels
  // an inch.
  std::map<std::string, std::string> print =
      measured(browser, game, page, {"--force-dark-mode", "--window-size=971,700"}, true);
  EXPECT_EQ(print["background"], "rgb(255,255,255)");
  EXPECT_EQ(print["color"], "rgb(0,0,0)");
  EXPECT_EQ(print["hint"], "none");
  EXPECT_EQ(print["box"], "visible");
  EXPECT_LE(std::stoi(print["table"]), 971) << "the printed table is cut at the paper's edge";
  EXPECT_EQ(print["wider"], "false");
  take_picture(browser, game, "measured.html", "records-page-print.png", {"--force-dark-mode"});
}
