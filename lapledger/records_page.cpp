#include "lapledger/records_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "dos/display.h"

namespace lapledger {

namespace {

// The policy forbids every load (fonts, images, styles and scripts from
// anywhere) and runs no script but the page's own, known by its hash: a
// name that slipped through as markup still could not run one. The hash is
// that of kSortScript, byte for byte.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'sha256-d2DqnbNdseaZaQAIxTbQImJjghiUsAz3tCpwLDSpJuk='; "
    "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

// Colours are named once, for the light page, the dark one and print. The
// table scrolls in a box of its own, under a header that stays in view, so
// that the page itself never scrolls sideways, however narrow or zoomed.
// A row's bars cell spans 80 % to 120 %, the 100 % line in its middle.
// On paper the page turns to landscape and the table shrinks to fit it.
constexpr std::string_view kStyle = R"css(
:root{--fg:#111;--bg:#fff;--line:#aaa;--head:#e8e8e8;--grid:#999;--soft:#555;--mark:#fff3bf}
@media (prefers-color-scheme:dark){:root{--fg:#eee;--bg:#161616;--line:#555;--head:#2b2b2b;--grid:#777;--soft:#bbb;--mark:#3d3520}}
body{font-family:system-ui,sans-serif;margin:1.5em;color:var(--fg);background:var(--bg);overflow-wrap:anywhere}
h1{font-size:1.4em;font-weight:600}
.scroll{overflow:auto;max-height:85vh;max-width:100%;margin-top:1em}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;font-size:.9em}
th,td{border:1px solid var(--line);padding:.15em .5em;text-align:right}
td{white-space:pre}
th{font-weight:600;vertical-align:bottom;min-width:5em;overflow-wrap:normal}
th small{display:block;font-weight:400;color:var(--soft);font-family:monospace}
th:first-child,td:first-child{text-align:left}
thead th{background:var(--head);position:sticky;top:0;z-index:2}
.sortable th[tabindex]{cursor:pointer}
th[aria-sort=ascending]::after{content:" \25b2"}
th[aria-sort=descending]::after{content:" \25bc"}
td.na{color:var(--soft);text-align:center}
tr.changed td:first-child{background:var(--mark)}
.news{display:block;font-size:.8em;white-space:normal}
.axis{display:flex;justify-content:space-between;font-weight:400;font-size:.8em}
td.bars,th.bars{width:16em;min-width:16em;padding:0 .3em}
th.bars{text-align:center}
td.bars{position:relative;height:2.2em;background:linear-gradient(var(--fg),var(--fg)) 50% 0/1.5px 100% no-repeat,linear-gradient(var(--grid),var(--grid)) 25% 0/1px 100% no-repeat,linear-gradient(var(--grid),var(--grid)) 75% 0/1px 100% no-repeat;background-origin:content-box}
td.bars span,.key{position:absolute;height:.45em;border:.5px solid var(--fg);-webkit-print-color-adjust:exact;print-color-adjust:exact}
.key{position:static;display:inline-block;width:1.2em;height:.7em;vertical-align:middle}
.b{top:.3em;background:#0072b2}
.f{top:.95em;background:repeating-linear-gradient(45deg,#e69f00 0 3px,#5c3d00 3px 5px)}
.o{top:1.6em;background:radial-gradient(circle,#fff 1px,transparent 1.5px) 0 0/4px 4px,#009e73}
td.bars span.none{border:0;background:none;height:auto;left:52%;font-size:.7em;font-style:italic;color:var(--soft);line-height:1}
td.bars span.race{top:.8em}
td.bars span:focus{outline:2px solid var(--fg);outline-offset:1px}
td.bars span:focus::after{content:attr(title);position:absolute;top:100%;left:0;z-index:1;padding:0 .3em;font-size:.8rem;white-space:nowrap;color:var(--fg);background:var(--bg);border:1px solid var(--fg)}
@page{size:A4 landscape;margin:1cm}
@media print{:root{--fg:#000;--bg:#fff;--line:#666;--head:#fff;--grid:#888;--soft:#333;--mark:#fff}body{margin:0}.scroll{overflow:visible;max-height:none}table{font-size:.55em}th{min-width:0}thead th{position:static}.hint{display:none}th::after{content:none!important}tr.changed td:first-child{font-weight:600}}
)css";

// Sorts the rows by the column whose header is clicked (again: the other
// way); a row carries its bars. The page opens sorted by the name, which
// the first cell's first text holds.
constexpr std::string_view kSortScript = R"js(
(function () {
  var table = document.getElementById("records");
  if (!table) return;
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var headers = table.tHead.rows[0].cells;
  var sorted = 0;
  var ascending = true;
  // A name in ASCII lower case, or a figure as a number: inf and nan as the
  // report prints them, and "\u2014" for none, which sorts last.
  function key(row, column) {
    var first = row.cells[column].firstChild;
    var text = first && first.nodeType === 3 ? first.nodeValue : "";
    if (column === 0) return text.replace(/[A-Z]/g, function (c) { return c.toLowerCase(); });
    if (/nan$/.test(text)) return NaN;
    return Number(text.replace(/inf$/, "Infinity"));
  }
  function sortBy(column) {
    ascending = column === sorted ? !ascending : true;
    sorted = column;
    rows.sort(function (a, b) {
      var x = key(a, column);
      var y = key(b, column);
      var order = x !== x || y !== y ? (x !== x) - (y !== y) : (x < y ? -1 : x > y ? 1 : 0) * (ascending ? 1 : -1);
      return order || (a.getAttribute("data-track") - b.getAttribute("data-track")) * (column === 0 && !ascending ? -1 : 1);
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(headers, function (header, k) {
      if (k === column) header.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      else header.removeAttribute("aria-sort");
    });
  }
  Array.prototype.forEach.call(headers, function (header, k) {
    if (header.className === "bars") return;
    header.tabIndex = 0;
    header.addEventListener("click", function () { sortBy(k); });
    header.addEventListener("keydown", function (event) {
      if (event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      sortBy(k);
    });
  });
  table.classList.add("sortable");
})();
)js";

// Which of the four times a track has (above 0), by their places.
enum TimePlace : std::size_t { kRaceTime, kOpponentTime, kReferenceTime, kFastestTime };
using TimesPresent = std::array<bool, 4>;

// The times a figure of the report rests on, as bits of kRaceTime and
// the others: it is there only where each of them is.
enum Needs : unsigned {
  kNone = 0,
  kRace = 1u << kRaceTime,
  kOpponent = 1u << kOpponentTime,
  kReference = 1u << kReferenceTime,
  kFastest = 1u << kFastestTime
};

TimesPresent times_present(const TrackStats& stats) {
  return {stats.racet_ms > 0, stats.raceo_ms > 0, stats.blap_ms > 0, stats.fastt_ms > 0};
}

// Why a figure is not there, for the first time it rests on that is not.
constexpr std::array<std::string_view, 4> kMissingReasons = {
    "no race lap time (RACET in records.txt)",
    "no opponent's time (RACEO in records.txt)",
    "no reference lap time (BLAP in the description file)",
    "no fastest lap time (FASTT in records.txt)",
};

// The report's columns as the page heads them, in words with their unit,
// and what each rests on. The code of records.csv's header goes beside
// the words, and kReportColumnMeanings on hover.
struct Column {
  std::string_view words;
  unsigned needs;
};
constexpr std::array<Column, 15> kColumns = {{
    {"Track", kNone},
    {"Type", kNone},
    {"Race lap (mph)", kRace},
    {"Race lap time (s)", kRace},
    {"Opponent (mph)", kOpponent},
    {"Opponent time (s)", kOpponent},
    {"Race lap, % of opponent", kRace | kOpponent},
    {"Reference lap (mph)", kReference},
    {"Reference time (s)", kReference},
    {"Race lap, % of reference", kRace | kReference},
    {"Fastest lap (mph)", kFastest},
    {"Fastest time (s)", kFastest},
    {"Race lap, % of fastest", kRace | kFastest},
    {"RELS value", kNone},
    {"Opponent \xc3\xb7 reference (ratio)", kOpponent | kReference},
}};
static_assert(kColumns.size() == kReportColumnMeanings.size());

// The three comparisons the bars draw, in their order: the class that
// gives each its colour and pattern, and how a bar and a missing time
// name it. Solid blue, orange with dark stripes, green with light dots:
// colours told apart by every kind of colour vision (the Okabe-Ito set),
// and patterns told apart in greyscale.
struct Comparison {
  std::string_view bar_class;
  std::string_view key;
  std::string_view of;
};
constexpr std::array<Comparison, 3> kComparisons = {{
    {"b", "BLAP", "the reference lap (BLAP)"},
    {"f", "FASTT", "the fastest lap (FASTT)"},
    {"o", "RACEO", "the opponent's lap (RACEO)"},
}};
constexpr double kReach = 20;  // percent either way of the 100 % line, at the cell's edges

// The three record times a row marks when they changed, as the previous
// report's times hold them.
constexpr std::array<std::string_view, 3> kTimeWords = {"race lap", "opponent", "fastest lap"};

// Text from disk made text on the page: first every byte that would not
// show as a character spelled out, as messages spell it (so the page is
// UTF-8 whatever the name holds), then the five characters that could end
// a text or an attribute value written as entities. Printable ASCII that
// holds none of them, as most names and every figure do, goes as it is.
bool ends_markup(char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '\''; }

void append_text(std::string& out, std::string_view raw) {
  if (std::all_of(raw.begin(), raw.end(), [](char c) { return c >= ' ' && c <= '~' && !ends_markup(c); })) {
    out += raw;
    return;
  }
  for (char c : dos::escaped_for_display(raw)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

std::string text_of(std::string_view raw) {
  std::string out;
  append_text(out, raw);
  return out;
}

// The page's own text, written with LF line ends, as the file has it: with
// CR LF, as every file the programs write.
std::string with_dos_line_ends(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t end = std::min(text.find('\n', begin), text.size());
    out += text.substr(begin, end - begin);
    if (end < text.size()) out += "\r\n";
    begin = end + 1;
  }
  return out;
}

std::string count_of(std::size_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Calls `take` with each field of a line of records.csv, in order. The
// fields are split at every comma: a name, which may hold commas, is not
// given to it.
template <class Take>
void for_each_field(std::string_view line, Take take) {
  while (!line.empty()) {
    const std::size_t comma = std::min(line.find(','), line.size());
    take(line.substr(0, comma));
    line.remove_prefix(std::min(comma + 1, line.size()));
  }
}

// The race lap's speed as a percentage of a comparison's, or none where
// that comparison has no time.
using Share = std::optional<double>;

Share share_of(float race_time, float time, double percent) {
  if (!(race_time > 0) || !(time > 0)) return std::nullopt;
  return percent;
}

// A place on the bars' cell, 0 to 100, with one decimal: "44.0%". Made
// by hand, as printf would cost a page of 10,000 tracks more than the
// rest of its row does.
void append_percent(std::string& out, double percent) {
  const long tenths = std::lround(percent * 10);
  out += std::to_string(tenths / 10);
  out += '.';
  out += static_cast<char>('0' + tenths % 10);
  out += '%';
}

// A bar from the 100 % line: to the right where the race lap is the
// faster, to the left where it is slower; or, where the comparison has no
// time, words in its place.
void write_bar(std::string& out, const Comparison& comparison, const Share& share, std::string_view figure) {
  const std::string bar_class(comparison.bar_class);
  if (!share || std::isnan(*share)) {
    out += "<span class=\"none " + bar_class + "\">no " + std::string(comparison.key) + " time</span>";
    return;
  }
  const double off = std::clamp(*share - 100.0, -kReach, kReach) * (50.0 / kReach);
  const double width = std::max(std::fabs(off), 0.3);
  out += "<span class=\"";
  out += bar_class;
  out += "\" tabindex=\"0\" style=\"left:";
  append_percent(out, off < 0 ? 50 - width : 50);
  out += ";width:";
  append_percent(out, width);
  out += "\" title=\"";
  append_text(out, figure);
  out += " % of ";
  out += comparison.of;
  out += "\"></span>";
}

// The days since 1970-01-01 as a year, month and day of the Gregorian
// calendar (H. Hinnant's civil_from_days).
struct Date {
  std::int64_t year;
  unsigned month, day;
};
Date civil_from_days(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned day_of_era = static_cast<unsigned>(days - era * 146097);
  const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const unsigned month_index = (5 * day_of_year + 2) / 153;
  const unsigned day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const unsigned month = month_index < 10 ? month_index + 3 : month_index - 9;
  return {static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2), month, day};
}

// A moment as the page shows it: "2027-01-04 10:40:00 UTC" in a time
// element whose machine form is the ISO one.
std::string shown_time(std::int64_t seconds) {
  std::string iso = iso_utc(seconds);
  std::string shown = iso;
  shown[10] = ' ';
  shown.back() = ' ';
  return "<time datetime=\"" + iso + "\">" + shown + "UTC</time>";
}

// The order the page opens in: by name, letters in ASCII lower case, then
// byte by byte, so that it is the same on every host. A name's key is the
// first part; a row keeps its own, so that sorting the rows folds no name.
std::string order_key(std::string_view name) {
  std::string key(name);
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

bool in_order(std::string_view a_key, std::string_view a, std::string_view b_key, std::string_view b) {
  const int keys = a_key.compare(b_key);
  return keys != 0 ? keys < 0 : a < b;
}

bool name_before(std::string_view a, std::string_view b) { return in_order(order_key(a), a, order_key(b), b); }

// The first eight bytes of a key, as a number in the same order (a key
// shorter than eight bytes as if it went on in bytes 0): rows are sorted
// by it and their keys are looked at only where it ties.
std::uint64_t key_start(std::string_view key) {
  std::uint64_t start = 0;
  for (std::size_t k = 0; k < 8; ++k) start = start << 8 | (k < key.size() ? static_cast<unsigned char>(key[k]) : 0u);
  return start;
}

void write_head(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kPolicy) + "\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  out += "<meta name=\"color-scheme\" content=\"light dark\">\n";
  out += "<title>" + std::string(title) + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
}

// Where and when, in a line under the heading.
void write_run(std::string& out, const PageSetting& setting) {
  out += "<p id=\"run\">Reported on " + shown_time(setting.time) + " (times in UTC)";
  if (!setting.game_folder.empty()) out += " in the game folder <b id=\"game\">" + text_of(setting.game_folder) + "</b>";
  out += ".</p>\n";
}

// The page without a track: why, and what a track needs to be shown.
void write_empty(std::string& out, const PageSetting& setting) {
  out += "<p id=\"empty\">No track to show. ";
  if (setting.folder.empty()) {
    out += "This run reported no folder: its command line asked for records.csv's header only.";
  } else if (!setting.folder_listed) {
    out += "The folder " + text_of(setting.folder) + " is not there, or could not be listed (the run said why).";
  } else {
    out += "The folder " + text_of(setting.folder) + " holds no track that has a length.";
  }
  out += " A track is shown when " + std::string(setting.track_form) + ".</p>\n";
}

// The table's header: the words and unit of each column, its code small
// beside them and its meaning on hover; after the name, the bars' column
// with its scale.
void write_table_head(std::string& out) {
  out += "<div class=\"scroll\" tabindex=\"0\" role=\"region\" aria-label=\"The records, a row for each track\">\n";
  out += "<table id=\"records\">\n<thead><tr>";
  std::size_t column = 0;
  for_each_field(kReportHeader, [&](std::string_view code) {
    out += "<th scope=\"col\" title=\"" + text_of(kReportColumnMeanings.at(column)) + "\"";
    if (column == 0) out += " aria-sort=\"ascending\"";
    out += '>';
    out += kColumns.at(column).words;
    out += "<small>" + text_of(code) + "</small></th>";
    if (column == 0)
      out += "<th scope=\"col\" class=\"bars\">Race lap speed, % of the others<div class=\"axis\">"
             "<span>80 %</span><span>90 %</span><span>100 %</span><span>110 %</span><span>120 %</span></div></th>";
    ++column;
  });
  out += "</tr></thead>\n<tbody>\n";
}

// A report line's fields: the name, then the figures after it.
using Fields = std::array<std::string_view, 15>;

Fields fields_of(std::string_view name, std::string_view figures) {
  Fields fields;
  fields[0] = name;
  std::size_t column = 1;
  for_each_field(figures, [&](std::string_view figure) {
    if (column < fields.size()) fields[column++] = figure;
  });
  return fields;
}

// The row's bars, one for each comparison, or only words where the race
// lap has no time.
void write_bars(std::string& out, const TrackStats& stats, const TimesPresent& present, const Fields& fields) {
  out += "<td class=\"bars\">";
  if (!present[kRaceTime]) {
    out += "<span class=\"none race\">no race time</span>";
  } else {
    const Share shares[] = {share_of(stats.racet_ms, stats.blap_ms, stats.racet_pct_blap),
                            share_of(stats.racet_ms, stats.fastt_ms, stats.racet_pct_fastt),
                            share_of(stats.racet_ms, stats.raceo_ms, stats.racet_pct_raceo)};
    constexpr std::size_t kShareColumns[] = {9, 12, 6};
    for (std::size_t c = 0; c < kComparisons.size(); ++c)
      write_bar(out, kComparisons[c], shares[c], fields[kShareColumns[c]]);
  }
  out += "</td>";
}

// The figures after the name, each as records.csv has it, or a dash with
// the reason on hover where a time it rests on is not there.
void write_figures(std::string& out, const TimesPresent& present, const Fields& fields) {
  for (std::size_t c = 1; c < fields.size(); ++c) {
    std::size_t missing = 0;
    while (missing < present.size() && !((kColumns[c].needs >> missing & 1u) && !present[missing])) ++missing;
    if (missing < present.size()) {
      out += "<td class=\"na\" title=\"";
      append_text(out, kMissingReasons[missing]);
      out += "\">\xe2\x80\x94</td>";
    } else {
      out += "<td>";
      append_text(out, fields[c]);
      out += "</td>";
    }
  }
}

}  // namespace

std::string iso_utc(std::int64_t seconds) {
  const std::int64_t days = (seconds >= 0 ? seconds : seconds - 86399) / 86400;
  const Date date = civil_from_days(days);
  const int of_day_seconds = static_cast<int>(seconds - days * 86400);
  char text[96];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02d:%02d:%02dZ", static_cast<long long>(date.year), date.month,
                date.day, of_day_seconds / 3600, of_day_seconds / 60 % 60, of_day_seconds % 60);
  return text;
}

void RecordsPage::compare_with(PreviousReport previous) { previous_ = std::move(previous); }

RecordsPage::Row RecordsPage::make_row(std::string_view name, std::string_view report_line,
                                       const TrackStats& stats) const {
  Row row{std::string(name), order_key(name), "<td>"};
  row.cells.reserve(640);
  append_text(row.cells, name);
  const std::string_view figures = report_line.substr(std::min(report_line.size(), name.size() + 1));
  mark_changes(figures, row);
  row.cells += "</td>";
  const Fields fields = fields_of(name, figures);
  const TimesPresent present = times_present(stats);
  write_bars(row.cells, stats, present, fields);
  write_figures(row.cells, present, fields);
  return row;
}

void RecordsPage::add(Row row, const TrackStats& stats) {
  // The rows are only put in order at the end.
  count_for_summary(row.name, stats);
  rows_.push_back(std::move(row));
}

void RecordsPage::mark_changes(std::string_view figures, Row& row) const {
  if (!previous_ || !previous_->compared()) return;
  const PreviousTrack* was = previous_->find(row.name);
  row.previous = was;
  if (!was) {
    row.cells += "<span class=\"news\">new track</span>";
    row.change = Change::track;
    return;
  }
  const RecordTimes now = record_times(figures);
  std::string news;
  for (std::size_t k = 0; k < now.size(); ++k) {
    if (now[k] == was->times[k]) continue;
    if (!news.empty()) news += "; ";
    news += std::string(kTimeWords[k]) + " new: " + text_of(now[k]) + " s, was " + text_of(was->times[k]) + " s";
  }
  if (news.empty()) return;
  row.cells += "<span class=\"news\">" + news + "</span>";
  row.change = Change::times;
}

void RecordsPage::count_for_summary(std::string_view name, const TrackStats& stats) {
  const TimesPresent present = times_present(stats);
  if (!present[kRaceTime]) {
    ++untimed_;
    return;
  }
  if (present[kOpponentTime] && stats.racet_pct_raceo < 100) ++beaten_by_opponent_;
  if (!present[kReferenceTime] || !std::isfinite(stats.racet_pct_blap)) return;
  const double percent = stats.racet_pct_blap;
  if (percent > 100) ++faster_than_reference_;
  // Of equal percentages, the track first by name, whatever the order the
  // tracks came in.
  const auto better = [&](const std::optional<Extreme>& held, bool higher) {
    return !held || (higher ? percent > held->percent : percent < held->percent) ||
           (percent == held->percent && name_before(name, held->name));
  };
  if (better(best_, true)) best_ = Extreme{percent, std::string(name)};
  if (better(worst_, false)) worst_ = Extreme{percent, std::string(name)};
}

std::string RecordsPage::summary(std::size_t shown) const {
  const auto percent = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", value);
    return std::string(text);
  };
  std::string out = "<ul id=\"summary\">\n";
  out += "<li>Your race lap is faster than the reference lap on " + count_of(faster_than_reference_, "track", "tracks") +
         " of " + std::to_string(shown) + ".</li>\n";
  out += "<li>The opponent is faster than your race lap on " + count_of(beaten_by_opponent_, "track", "tracks") + ".</li>\n";
  if (best_ && worst_)
    out += "<li>Best: " + percent(best_->percent) + " of the reference lap, on " + text_of(best_->name) + ". Worst: " +
           percent(worst_->percent) + ", on " + text_of(worst_->name) + ".</li>\n";
  if (untimed_) out += "<li>No race lap time yet on " + count_of(untimed_, "track", "tracks") + ".</li>\n";
  return out + "</ul>\n";
}

std::string RecordsPage::changes() const {
  if (!previous_) return "<p id=\"changes\">No records.csv was here before this run: nothing to compare with.</p>\n";
  if (!previous_->compared())
    return "<p id=\"changes\">The records.csv here before this run was not compared: " + text_of(previous_->trouble()) +
           ".</p>\n";
  std::string out = "<p id=\"changes\">Since the last records.csv, of " + shown_time(previous_->modified()) + ": ";
  const auto counted = [&](Change change) {
    return static_cast<std::size_t>(
        std::count_if(rows_.begin(), rows_.end(), [&](const Row& row) { return row.change == change; }));
  };
  const std::size_t changed = counted(Change::times), fresh = counted(Change::track);
  out += changed || fresh ? count_of(changed, "track", "tracks") + " with new times, " +
                                count_of(fresh, "new track", "new tracks") + ", marked in their rows"
                          : std::string("no track has new times, and none is new");
  const std::vector<PreviousTrack>& before = previous_->tracks();
  std::vector<bool> reported(before.size());
  for (const Row& row : rows_)
    if (row.previous) reported[static_cast<std::size_t>(row.previous - before.data())] = true;
  std::vector<std::string_view> gone;
  for (std::size_t k = 0; k < before.size(); ++k)
    if (!reported[k]) gone.push_back(before[k].name);
  std::sort(gone.begin(), gone.end(), name_before);
  if (!gone.empty()) {
    out += "; " + count_of(gone.size(), "track", "tracks") + " no longer reported:";
    for (std::size_t k = 0; k < gone.size(); ++k) out += std::string(k ? ", " : " ") + "<q>" + text_of(gone[k]) + "</q>";
  }
  return out + ".</p>\n";
}

base::Status RecordsPage::write(base::ByteSink& sink, const PageSetting& setting) const {
  std::string title = "Lap records";
  if (!setting.folder.empty()) title += " of " + text_of(setting.folder);
  std::string out;
  write_head(out, title);
  out += "<h1>" + title + ": " + count_of(rows_.size(), "track", "tracks") + "</h1>\n";
  write_run(out, setting);

  struct Placed {
    std::uint64_t key_start;
    const Row* row;
  };
  std::vector<Placed> order;
  order.reserve(rows_.size());
  for (const Row& row : rows_) order.push_back({key_start(row.order_key), &row});
  std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
    if (a.key_start != b.key_start) return a.key_start < b.key_start;
    return in_order(a.row->order_key, a.row->name, b.row->order_key, b.row->name);
  });

  if (rows_.empty()) {
    write_empty(out, setting);
  } else {
    out += summary(rows_.size());
    out += changes();
    out += "<p class=\"legend\">The bars: your race lap's speed as a percentage of <span class=\"key b\"></span> "
           "the reference lap (BLAP), <span class=\"key f\"></span> the fastest lap (FASTT) and "
           "<span class=\"key o\"></span> the opponent's (RACEO); right of the 100 % line your race lap is the "
           "faster, and 20 % either way reaches the edge. A value is on each bar when the pointer rests on it or "
           "it has the focus; \xe2\x80\x94 marks a figure that is not there, and why on hover.</p>\n";
    out += "<p class=\"hint\">Sorted by track name. Click a column's header (or press Enter on it) to sort by it; "
           "again for the other way.</p>\n";
    write_table_head(out);
  }
  // The rows, with their CR LF already, go to the sink a batch at a time
  // after the head: one buffer, used again, rather than the page's
  // megabytes put together first.
  constexpr std::size_t kBatch = 64 << 10;
  std::string batch = with_dos_line_ends(out);
  batch.reserve(kBatch + 1024);
  for (std::size_t place = 0; place < order.size(); ++place) {
    batch += "<tr data-track=\"";
    char number[24];
    batch.append(number, std::to_chars(number, number + sizeof number, place).ptr);
    batch += order[place].row->change != Change::none ? "\" class=\"changed\">" : "\">";
    batch += order[place].row->cells;
    batch += "</tr>\r\n";
    if (batch.size() >= kBatch) {
      if (base::Status written = sink.write(batch.data(), batch.size()); !written) return written;
      batch.clear();
    }
  }
  batch += with_dos_line_ends(std::string(rows_.empty() ? "" : "</tbody>\n</table>\n</div>\n") + "<script>" +
                              std::string(kSortScript) + "</script>\n</body>\n</html>\n");
  return sink.write(batch.data(), batch.size());
}

}  // namespace lapledger
