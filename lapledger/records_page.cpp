#include "lapledger/records_page.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "dos/display.h"

namespace lapledger {

namespace {

// The policy forbids every load (fonts, images, styles and scripts from
// anywhere) and runs no script but the page's own, known by its hash: a
// name that slipped through as markup still could not run one. The hash is
// that of kSortScript, byte for byte.
constexpr std::string_view kPolicy =
    "default-src 'none'; script-src 'sha256-Gk55rmauBc8n8HF/Yy6VVE8U7pH4++rsV0nlTh7/ZP4='; "
    "style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

constexpr std::string_view kStyle = R"css(
body{font-family:system-ui,sans-serif;margin:1.5em;color:#111;background:#fff}
h1{font-size:1.4em;font-weight:600}
table{border-collapse:collapse;font-variant-numeric:tabular-nums;font-size:.9em;margin-top:1.5em}
th,td{border:1px solid #aaa;padding:.15em .5em;text-align:right;white-space:pre}
th:first-child,td:first-child{text-align:left}
thead th{background:#e8e8e8;position:sticky;top:0}
.sortable th{cursor:pointer}
th[aria-sort=ascending]::after{content:" \25b2"}
th[aria-sort=descending]::after{content:" \25bc"}
svg{font-size:12px;display:block}
.n{clip-path:url(#name-area)}
.b{fill:#0072b2}
.f{fill:url(#fastt)}
.o{fill:url(#raceo)}
.b,.f,.o{stroke:#111;stroke-width:.5}
.none{fill:#444;font-style:italic;font-size:10px}
.grid{stroke:#999;stroke-dasharray:2 3}
.par{stroke:#111;stroke-width:1.5}
)css";

// Sorts the table by the column whose header is clicked (again: the other
// way), and moves the chart's groups into the table's order.
constexpr std::string_view kSortScript = R"js(
(function () {
  var table = document.getElementById("records");
  var chart = document.getElementById("chart");
  var body = table.tBodies[0];
  var rows = Array.prototype.slice.call(body.rows);
  var headers = table.tHead.rows[0].cells;
  var groups = {};
  Array.prototype.forEach.call(chart.querySelectorAll("g[data-track]"), function (group) {
    groups[group.getAttribute("data-track")] = group;
  });
  var top = Number(chart.getAttribute("data-top"));
  var step = Number(chart.getAttribute("data-step"));
  var sorted = -1;
  var ascending = true;
  // A figure as a number, inf and nan as the report prints them.
  function key(row, column) {
    var text = row.cells[column].textContent;
    if (column === 0) return text;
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
      return order || a.getAttribute("data-track") - b.getAttribute("data-track");
    });
    rows.forEach(function (row, place) {
      body.appendChild(row);
      groups[row.getAttribute("data-track")].setAttribute("transform", "translate(0," + (top + place * step) + ")");
    });
    Array.prototype.forEach.call(headers, function (header, k) {
      if (k === column) header.setAttribute("aria-sort", ascending ? "ascending" : "descending");
      else header.removeAttribute("aria-sort");
    });
  }
  Array.prototype.forEach.call(headers, function (header, k) {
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

// The chart's geometry, in pixels. Each track is a group of three bars,
// one for each comparison, drawn from the 100 % line: to the right where
// the race lap is the faster, to the left where it is slower, 20 % either
// way reaching the edge.
constexpr int kWidth = 760;
constexpr int kNameWidth = 172;
constexpr int kParLine = 440;
constexpr int kPixelsPerPercent = 13;
constexpr int kReach = 20;  // percent either way of the line
constexpr int kTop = 48;    // legend and scale above the first group
constexpr int kStep = 34;   // one track's group
constexpr int kBarHeight = 8;
constexpr int kBarPitch = 10;
constexpr int kFirstBar = 3;
constexpr int kNameBaseline = 20;  // the track name's in its group, and a note's in place of its bars

// The three comparisons, in the order of their bars: the class that gives
// each its colour and pattern, and how the legend and a missing time name it.
struct Comparison {
  std::string_view bar_class;
  std::string_view key;
  std::string_view legend;
};
constexpr std::array<Comparison, 3> kComparisons = {{
    {"b", "BLAP", "of BLAP, the reference lap"},
    {"f", "FASTT", "of FASTT, the fastest lap"},
    {"o", "RACEO", "of RACEO, the opponent"},
}};

// Solid blue, orange with dark stripes, green with light dots: colours told
// apart by every kind of colour vision (the Okabe-Ito set), and patterns
// told apart in greyscale.
constexpr std::string_view kPatterns =
    "<defs>"
    "<pattern id=\"fastt\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\" patternTransform=\"rotate(45)\">"
    "<rect width=\"6\" height=\"6\" fill=\"#e69f00\"/><rect width=\"2\" height=\"6\" fill=\"#5c3d00\"/></pattern>"
    "<pattern id=\"raceo\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
    "<rect width=\"4\" height=\"4\" fill=\"#009e73\"/><circle cx=\"2\" cy=\"2\" r=\"1\" fill=\"#fff\"/></pattern>";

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

std::string number(int n) { return std::to_string(n); }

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

// A start tag, or with "/>" an element of no content: the attributes are
// the page's own (classes and numbers), never text from disk.
struct Attribute {
  std::string_view name;
  std::string value;
};
void tag(std::string& out, std::string_view name, std::initializer_list<Attribute> attributes,
         std::string_view end = ">") {
  out += '<';
  out += name;
  for (const Attribute& attribute : attributes) {
    out += ' ';
    out += attribute.name;
    out += "=\"";
    out += attribute.value;
    out += '"';
  }
  out += end;
}

// Words of the page's own in the chart where a bar would be.
void note(std::string& out, int y, std::string_view words) {
  tag(out, "text", {{"class", "none"}, {"x", number(kParLine + 8)}, {"y", number(y)}});
  out += words;
  out += "</text>";
}

// The race lap's speed as a percentage of a comparison's, or none where
// that comparison has no time.
using Share = std::optional<double>;

Share share_of(float race_time, float time, double percent) {
  if (!(race_time > 0) || !(time > 0)) return std::nullopt;
  return percent;
}

void write_heading(std::string& out, std::string_view folder, std::size_t count) {
  const std::string tracks = std::to_string(count) + (count == 1 ? " track" : " tracks");
  std::string title = "Lap records";
  if (!folder.empty()) {
    title += " of ";
    append_text(title, folder);
  }
  out += "<title>" + title + "</title>\n<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  out += "<h1>" + title + ": " + tracks + "</h1>\n";
}

// The legend, the scale from 80 % to 120 %, and its grid.
void write_chart_frame(std::string& out, int height) {
  out += "<text x=\"0\" y=\"15\">Race lap speed, %</text>\n";
  for (std::size_t k = 0; k < kComparisons.size(); ++k) {
    const int x = kNameWidth + 8 + static_cast<int>(k) * 190;
    tag(out, "rect", {{"class", std::string(kComparisons[k].bar_class)}, {"x", number(x)}, {"y", "6"}, {"width", "14"},
                      {"height", "10"}}, "/>");
    tag(out, "text", {{"x", number(x + 18)}, {"y", "15"}});
    out += kComparisons[k].legend;
    out += "</text>\n";
  }
  for (int percent = 100 - kReach; percent <= 100 + kReach; percent += 10) {
    const int x = kParLine + (percent - 100) * kPixelsPerPercent;
    tag(out, "text", {{"x", number(x)}, {"y", "38"}, {"text-anchor", "middle"}});
    out += number(percent) + " %</text>";
    if (percent != 100)
      tag(out, "line", {{"class", "grid"}, {"x1", number(x)}, {"y1", number(kTop - 6)}, {"x2", number(x)},
                        {"y2", number(height)}}, "/>");
    out += "\n";
  }
}

void write_bar(std::string& out, const Comparison& comparison, const Share& share, int y) {
  if (!share || std::isnan(*share)) {
    note(out, y + kBarHeight, "no " + std::string(comparison.key) + " time");
    return;
  }
  const double off = std::clamp(*share - 100.0, double(-kReach), double(kReach)) * kPixelsPerPercent;
  const int length = std::max(1, static_cast<int>(std::lround(std::fabs(off))));
  const int x = off < 0 ? kParLine - length : kParLine;
  tag(out, "rect", {{"class", std::string(comparison.bar_class)}, {"x", number(x)}, {"y", number(y)},
                    {"width", number(length)}, {"height", number(kBarHeight)}}, "/>");
}

}  // namespace

void RecordsPage::add(std::string_view name, std::string_view report_line, const TrackStats& stats) {
  // The group and the row are made as each track is reported, while the
  // report waits for the next one, and only put together at the end.
  const int k = static_cast<int>(count_++);
  tag(groups_, "g", {{"data-track", number(k)}, {"transform", "translate(0," + number(kTop + k * kStep) + ")"}});
  tag(groups_, "text", {{"class", "n"}, {"x", "0"}, {"y", number(kNameBaseline)}});
  append_text(groups_, name);
  groups_ += "</text>";
  if (!(stats.racet_ms > 0)) {
    note(groups_, kNameBaseline, "no race time");
  } else {
    const Share shares[] = {share_of(stats.racet_ms, stats.blap_ms, stats.racet_pct_blap),
                            share_of(stats.racet_ms, stats.fastt_ms, stats.racet_pct_fastt),
                            share_of(stats.racet_ms, stats.raceo_ms, stats.racet_pct_raceo)};
    for (std::size_t c = 0; c < kComparisons.size(); ++c)
      write_bar(groups_, kComparisons[c], shares[c], kFirstBar + static_cast<int>(c) * kBarPitch);
  }
  groups_ += "</g>\r\n";

  tag(rows_, "tr", {{"data-track", number(k)}});
  rows_ += "<td>";
  append_text(rows_, name);
  rows_ += "</td>";
  // The figures after the name and its comma: the name may hold commas.
  for_each_field(report_line.substr(std::min(report_line.size(), name.size() + 1)), [&](std::string_view figure) {
    rows_ += "<td>";
    append_text(rows_, figure);
    rows_ += "</td>";
  });
  rows_ += "</tr>\r\n";
}

base::Status RecordsPage::write(base::ByteSink& sink, std::string_view folder) const {
  std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"" + std::string(kPolicy) + "\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  write_heading(out, folder, count_);
  const int height = kTop + static_cast<int>(count_) * kStep + 4;
  tag(out, "svg", {{"id", "chart"}, {"role", "img"},
                   {"aria-label", "The race lap's speed as a percentage of the reference, fastest and opponent's laps, "
                                  "track by track"},
                   {"width", number(kWidth)}, {"height", number(height)},
                   {"viewBox", "0 0 " + number(kWidth) + " " + number(height)}, {"data-top", number(kTop)},
                   {"data-step", number(kStep)}}, ">\n");
  out += kPatterns;
  // A long name is cut where the bars begin.
  tag(out, "clipPath", {{"id", "name-area"}});
  tag(out, "rect", {{"width", number(kNameWidth)}, {"height", number(kStep)}}, "/>");
  out += "</clipPath></defs>\n";
  write_chart_frame(out, height);
  const std::string head = with_dos_line_ends(out);

  out.clear();
  tag(out, "line", {{"class", "par"}, {"x1", number(kParLine)}, {"y1", number(kTop - 6)}, {"x2", number(kParLine)},
                    {"y2", number(height)}}, "/>\n</svg>\n");
  out += "<table id=\"records\">\n<thead><tr>";
  std::size_t column = 0;
  for_each_field(kReportHeader, [&](std::string_view header) {
    out += "<th scope=\"col\" title=\"";
    append_text(out, kReportColumnMeanings.at(column++));
    out += "\">";
    append_text(out, header);
    out += "</th>";
  });
  out += "</tr></thead>\n<tbody>\n";
  const std::string table_head = with_dos_line_ends(out);
  const std::string tail =
      with_dos_line_ends("</tbody>\n</table>\n<script>" + std::string(kSortScript) + "</script>\n</body>\n</html>\n");

  for (const std::string* part : {&head, &groups_, &table_head, &rows_, &tail})
    if (base::Status written = sink.write(part->data(), part->size()); !written) return written;
  return {};
}

}  // namespace lapledger
