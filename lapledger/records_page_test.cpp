#include "lapledger/records_page.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "archive_bytes.h"
#include "demo_track_stats.h"
#include "lapledger/track_stats.h"
#include "page_reader.h"

namespace {

using lapledger::RecordsPage;
using lapledger::TrackStats;
using testing_support::HtmlNode;

using testing_support::MemorySink;

std::string page_of(const RecordsPage& page, std::string_view folder = "tracks") {
  MemorySink sink;
  const lapledger::PageSetting setting{.folder = folder, .folder_listed = true, .track_form = "", .game_folder = "/game",
                                       .time = 0};
  EXPECT_TRUE(page.write(sink, setting).ok());
  return sink.bytes;
}

}  // namespace

// Names are data: markup, an entity, an end of the script and a quote that
// would end an attribute come out as the characters they are, in the
// table and in the chart; a control byte and a byte that is no UTF-8 are
// spelled out as in messages, so the page stays UTF-8. The page then holds
// no element and no attribute but its own.
TEST(RecordsPage, NamesAreTextWhateverTheyHold) {
  const struct {
    std::string name;
    std::string shown;
  } names[] = {
      {"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"},
      {"</script>", "</script>"},
      {"&amp;", "&amp;"},
      {"\"><svg onload=alert(1)>", "\"><svg onload=alert(1)>"},
      {"'--><b>", "'--><b>"},
      {"ESC\x1b[2Jt", "ESC\\e[2Jt"},
      {"caf\xe9", "caf\\xE9"},
  };
  RecordsPage page;
  const TrackStats stats = testing_support::demo_track_stats();
  for (const auto& n : names) page.add(n.name, n.name + lapledger::report_line("", stats), stats);
  const std::string bytes = page_of(page, "<i>folder</i>");
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
  EXPECT_EQ(bytes.find('\xe9'), std::string::npos);

  const HtmlNode read = testing_support::read_html(bytes);
  const std::set<std::string> own = {"html", "head", "meta", "title", "style", "body", "h1", "p", "time", "b",
                                     "ul", "li", "div", "table", "thead", "tr", "th", "small", "tbody", "td",
                                     "span", "script"};
  for (const HtmlNode* element : read.all("*")) {
    EXPECT_TRUE(own.count(element->tag)) << "<" << element->tag << ">";
    for (const auto& attribute : element->attributes) EXPECT_FALSE(attribute.first.starts_with("on")) << attribute.first;
  }
  EXPECT_EQ(read.all("script").size(), 1u);
  EXPECT_EQ(read.all("h1")[0]->text_content(), "Lap records of <i>folder</i>: 7 tracks");
  const std::vector<const HtmlNode*> rows = read.all("tbody")[0]->all("tr");
  ASSERT_EQ(rows.size(), std::size(names));
  std::multiset<std::string> shown, expected;
  for (const auto& n : names) expected.insert(n.shown);
  for (const HtmlNode* row : rows) {
    EXPECT_EQ(row->all("td").size(), 16u);
    shown.insert(row->all("td")[0]->text_content());
  }
  EXPECT_EQ(shown, expected);
}

// A name with commas adds columns to its line of records.csv, which is not
// quoted; on the page it is one cell, and the figures after it are the
// line's.
TEST(RecordsPage, ANameWithCommasIsOneCell) {
  RecordsPage page;
  const TrackStats stats = testing_support::demo_track_stats();
  page.add("a,b", lapledger::report_line("a,b", stats), stats);
  const HtmlNode read = testing_support::read_html(page_of(page));
  const std::vector<const HtmlNode*> cells = read.all("tbody")[0]->all("td");
  ASSERT_EQ(cells.size(), 16u);
  EXPECT_EQ(cells[0]->text_content(), "a,b");
  std::string joined;
  for (const HtmlNode* cell : cells) {
    if (cell->attribute("class") == "bars") continue;
    if (!joined.empty()) joined += ',';
    joined += cell->attribute("class") == "na" ? "0.000" : cell->text_content();
  }
  EXPECT_EQ(joined, lapledger::report_line("a,b", stats));
}

// Every line of the page ends with CR LF, as every file the programs write.
TEST(RecordsPage, LinesEndWithCrLf) {
  RecordsPage page;
  const TrackStats stats = testing_support::demo_track_stats();
  page.add("demo", lapledger::report_line("demo", stats), stats);
  const std::string bytes = page_of(page);
  std::size_t lines = 0;
  for (std::size_t k = 0; k < bytes.size(); ++k)
    if (bytes[k] == '\n') {
      ++lines;
      EXPECT_TRUE(k > 0 && bytes[k - 1] == '\r') << "at byte " << k;
    }
  EXPECT_GT(lines, 10u);
  EXPECT_TRUE(bytes.ends_with("</html>\r\n"));
}

// The page of a game with 10,000 tracks stays a few megabytes.
TEST(RecordsPage, TenThousandTracksMakeAFewMegabytes) {
  RecordsPage page;
  const TrackStats stats = testing_support::demo_track_stats();
  for (int k = 0; k < 10000; ++k) {
    std::string name = "T";
    name += std::to_string(10000 + k);
    page.add(name, lapledger::report_line(name, stats), stats);
  }
  const std::size_t size = page_of(page).size();
  EXPECT_LT(size, 6u << 20) << size << " bytes";
  RecordProperty("bytes_for_10000_tracks", std::to_string(size));
}

// An earlier records.csv is read as the report writes it, or as an editor
// may leave it (LF line ends, no last line end), names with commas whole;
// anything else, a line short of its figures or of a name, or another
// header, gives no comparison, and what the page says why.
TEST(PreviousReport, ReadAsTheReportWritesItOrNotAtAll) {
  const std::string header(lapledger::kReportHeader);
  const std::string demo = "demo,1,175.334,31.250,0.000,0.000,0.000,179.646,30.500,97.600,181.882,30.125,96.400,2,0.000";
  const std::string commas = "a,b,1,2,3.000,4,5.000,6,7,8,9.000,10,11.000,12,13,14";
  const struct {
    std::string bytes;
    std::map<std::string_view, lapledger::RecordTimes> tracks;
    std::string trouble;
  } cases[] = {
      {header + "\r\n" + demo + "\r\n", {{"demo", {"31.250", "0.000", "30.125"}}}, ""},
      {header + "\n" + demo, {{"demo", {"31.250", "0.000", "30.125"}}}, ""},
      {header + "\r\n" + commas + "\r\n" + demo + "\r\n", {{"a,b", {"3.000", "5.000", "11.000"}}, {"demo", {"31.250", "0.000", "30.125"}}}, ""},
      {header + "\r\n" + demo + "\r\n" + "demo,9,9,9,9,9,9,9,9,9,9,9,9,9,9\r\n", {{"demo", {"31.250", "0.000", "30.125"}}}, ""},
      {header + "\r\n", {}, ""},
      {header, {}, ""},
      {"", {}, "it does not start with the report's header"},
      {"name,Type\r\n" + demo + "\r\n", {}, "it does not start with the report's header"},
      {header + "\r\n" + demo.substr(0, demo.rfind(',')) + "\r\n", {}, "a line of it is no report line"},
      {header + "\r\n" + demo.substr(demo.find(',')) + "\r\n", {}, "a line of it is no report line"},
      {header + "\r\n" + demo + "\r\n\r\n", {}, "a line of it is no report line"},
      {header + "\r\n" + std::string(lapledger::kLargestPreviousReport, 'x'), {}, "it is too large to be a report"},
  };
  for (const auto& c : cases) {
    const lapledger::PreviousReport read = lapledger::read_previous_report(c.bytes, 1234);
    EXPECT_EQ(read.modified(), 1234);
    EXPECT_EQ(read.trouble(), c.trouble) << c.bytes.substr(0, 120);
    EXPECT_EQ(read.compared(), c.trouble.empty()) << c.bytes.substr(0, 120);
    std::map<std::string_view, lapledger::RecordTimes> tracks;
    for (const lapledger::PreviousTrack& track : read.tracks()) {
      EXPECT_TRUE(tracks.emplace(track.name, track.times).second) << track.name << " twice";
      EXPECT_EQ(read.find(track.name), &track);
    }
    EXPECT_EQ(tracks, c.tracks) << c.bytes.substr(0, 120);
    EXPECT_EQ(read.find("nowhere"), nullptr);
  }
}

// The moments the page shows, in UTC, across leap days, centuries and
// before 1970.
TEST(RecordsPage, MomentsInUtc) {
  const struct {
    std::int64_t seconds;
    std::string shown;
  } cases[] = {{0, "1970-01-01T00:00:00Z"},          {-1, "1969-12-31T23:59:59Z"},
               {951782400, "2000-02-29T00:00:00Z"},  {1798000000, "2026-12-23T04:26:40Z"},
               {4107542400, "2100-03-01T00:00:00Z"}, {253402300799, "9999-12-31T23:59:59Z"}};
  for (const auto& c : cases) EXPECT_EQ(lapledger::iso_utc(c.seconds), c.shown) << c.seconds;
}

// The page opens in the order of the names, whatever order the tracks
// came in: ASCII letters without regard to case, then byte by byte, past
// a name's eighth byte too.
TEST(RecordsPage, OpensInTheOrderOfTheNames) {
  RecordsPage page;
  const TrackStats stats = testing_support::demo_track_stats();
  for (const char* name : {"b", "a1", "Z", "_x", "a", "B", "A", "\xc3\xa9t\xc3\xa9", "10", "9", "Trackname2", "tracknames",
                           "trackname10", "TRACKNAMES", "TRACKNAME1", "tracknam"})
    page.add(name, lapledger::report_line(name, stats), stats);
  const HtmlNode read = testing_support::read_html(page_of(page));
  std::vector<std::string> order;
  std::vector<std::string> places;
  for (const HtmlNode* row : read.all("tbody")[0]->all("tr")) {
    order.push_back(row->all("td")[0]->text_content());
    places.push_back(row->attribute("data-track"));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"10", "9", "_x", "A", "a", "a1", "B", "b", "tracknam", "TRACKNAME1",
                                              "trackname10", "Trackname2", "TRACKNAMES", "tracknames", "Z",
                                              "\xc3\xa9t\xc3\xa9"}));
  std::vector<std::string> counted;
  for (std::size_t k = 0; k < order.size(); ++k) counted.push_back(std::to_string(k));
  EXPECT_EQ(places, counted);
}
