// What the tests of the records page check of it, whether it is read as
// Lapledger wrote it or as a browser gives it back: one table row for each
// line of records.csv, in the order of the names, with exactly its figures
// or a dash for each that is not there, the row's bars with their values;
// the summary's figures as records.csv gives them; and nothing on the page
// that could load from elsewhere.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "page_reader.h"

namespace records_page {

using testing_support::HtmlNode;

// The lines of records.csv after its header, without their CR LF.
inline std::vector<std::string> report_lines(const std::string& csv) {
  std::vector<std::string> lines;
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) lines.push_back(line.substr(0, line.find_last_not_of('\r') + 1));
  return lines;
}

// A line of records.csv: the name (which may hold commas) and the
// fourteen figures after it.
struct ReportLine {
  std::string name;
  std::array<std::string, 14> figures;
};

inline ReportLine split_line(const std::string& line) {
  ReportLine split;
  std::size_t end = line.size();
  for (std::size_t k = split.figures.size(); k-- > 0;) {
    const std::size_t comma = line.rfind(',', end - 1);
    split.figures[k] = line.substr(comma + 1, end - comma - 1);
    end = comma;
  }
  split.name = line.substr(0, end);
  return split;
}

inline std::vector<ReportLine> report_of(const std::string& csv) {
  std::vector<ReportLine> lines;
  for (const std::string& line : report_lines(csv)) lines.push_back(split_line(line));
  return lines;
}

// The text of a node's own text children: a cell's figure or name, without
// the notes in elements of their own beside it.
inline std::string own_text(const HtmlNode& node) {
  std::string text;
  for (const HtmlNode& child : node.children)
    if (child.tag.empty()) text += child.text;
  return text;
}

inline std::vector<const HtmlNode*> body_rows(const HtmlNode& page) {
  const std::vector<const HtmlNode*> bodies = page.all("tbody");
  return bodies.size() == 1 ? bodies[0]->all("tr") : std::vector<const HtmlNode*>{};
}

inline std::string row_name(const HtmlNode& row) { return own_text(*row.all("td").at(0)); }

// A row's cell of the bars, and the cells of the figures after the name.
inline const HtmlNode* bars_of(const HtmlNode& row) {
  for (const HtmlNode* cell : row.all("td"))
    if (cell->attribute("class") == "bars") return cell;
  return nullptr;
}
inline std::vector<const HtmlNode*> figure_cells(const HtmlNode& row) {
  const std::vector<const HtmlNode*> all = row.all("td");
  std::vector<const HtmlNode*> cells;
  for (std::size_t k = 1; k < all.size(); ++k)
    if (all[k]->attribute("class") != "bars") cells.push_back(all[k]);
  return cells;
}

// The row as records.csv's line: its name and figures, a dash as 0.000.
inline std::string row_line(const HtmlNode& row) {
  std::string line = row_name(row);
  for (const HtmlNode* cell : figure_cells(row)) {
    line += ',';
    line += cell->attribute("class") == "na" ? std::string("0.000") : own_text(*cell);
  }
  return line;
}

// The names in the order the page opens in: ASCII letters in lower case,
// then byte by byte.
inline bool name_before(const std::string& a, const std::string& b) {
  std::string x = a, y = b;
  for (std::string* s : {&x, &y})
    for (char& c : *s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return x != y ? x < y : a < b;
}

// What a row's bars say, bar by bar (the reference's, the fastest lap's,
// the opponent's): "97.600" for a bar whose value is that figure, "no BLAP
// time" and the like in a bar's place, or only "no race time".
inline std::vector<std::string> bar_values(const HtmlNode& row) {
  std::vector<std::string> said;
  const HtmlNode* bars = bars_of(row);
  if (!bars) return said;
  for (const HtmlNode* bar : bars->all("span")) {
    const std::string title = bar->attribute("title");
    said.push_back(title.empty() ? bar->text_content() : title.substr(0, title.find(" % of ")));
  }
  return said;
}

// Every row holds a line of records.csv, the rows in the order of the
// names: its figures, or a dash with a reason on hover where the report
// has 0.000 for a time that is not there (and never 0.000 itself); its
// bars with the report's percentages, or words for the times that are
// missing.
inline void expect_report_on_page(const HtmlNode& page, const std::string& csv) {
  std::vector<ReportLine> lines = report_of(csv);
  std::stable_sort(lines.begin(), lines.end(), [](const ReportLine& a, const ReportLine& b) { return name_before(a.name, b.name); });
  const std::vector<const HtmlNode*> rows = body_rows(page);
  ASSERT_EQ(rows.size(), lines.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const ReportLine& line = lines[k];
    EXPECT_EQ(row_name(*rows[k]), line.name) << "row " << k;
    const std::vector<const HtmlNode*> cells = figure_cells(*rows[k]);
    ASSERT_EQ(cells.size(), line.figures.size()) << line.name;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (cells[c]->attribute("class") == "na") {
        EXPECT_EQ(own_text(*cells[c]), "\xe2\x80\x94") << line.name << " column " << c + 1;
        EXPECT_TRUE(cells[c]->attribute("title").starts_with("no ")) << line.name << " column " << c + 1;
        EXPECT_EQ(line.figures[c], "0.000") << line.name << " column " << c + 1 << ": a dash for a figure";
      } else {
        EXPECT_EQ(own_text(*cells[c]), line.figures[c]) << line.name << " column " << c + 1;
        // A speed, time, percentage or ratio of 0.000 is one whose time is
        // not there: never shown as a figure. Type and RELS are as read.
        const bool as_read = c == 0 || c == 12;
        EXPECT_TRUE(as_read || line.figures[c] != "0.000") << line.name << " column " << c + 1 << " shows 0.000";
      }
    }
    const std::vector<std::string> bars = bar_values(*rows[k]);
    if (line.figures[2] == "0.000") {
      EXPECT_EQ(bars, std::vector<std::string>{"no race time"}) << line.name;
      continue;
    }
    const std::array<std::string, 3> expected = {line.figures[7] == "0.000" ? "no BLAP time" : line.figures[8],
                                                 line.figures[10] == "0.000" ? "no FASTT time" : line.figures[11],
                                                 line.figures[4] == "0.000" ? "no RACEO time" : line.figures[5]};
    EXPECT_EQ(bars, std::vector<std::string>(expected.begin(), expected.end())) << line.name;
  }
}

// The summary's lines, as records.csv's figures give them: on how many
// tracks the race lap beats the reference and the opponent beats it, and
// the best and the worst percentage of the reference with their tracks.
inline void expect_summary_of(const HtmlNode& page, const std::string& csv) {
  std::size_t faster = 0, beaten = 0;
  const ReportLine* best = nullptr;
  const ReportLine* worst = nullptr;
  const std::vector<ReportLine> lines = report_of(csv);
  for (const ReportLine& line : lines) {
    if (line.figures[2] == "0.000") continue;
    if (line.figures[4] != "0.000" && std::stod(line.figures[5]) < 100) ++beaten;
    if (line.figures[7] == "0.000") continue;
    const double percent = std::stod(line.figures[8]);
    faster += percent > 100;
    // Of equal percentages, the track first by name.
    const auto better = [&](const ReportLine* held, bool higher) {
      if (!held) return true;
      const double other = std::stod(held->figures[8]);
      return (higher ? percent > other : percent < other) || (percent == other && name_before(line.name, held->name));
    };
    if (better(best, true)) best = &line;
    if (better(worst, false)) worst = &line;
  }
  const auto tracks = [](std::size_t n) { return std::to_string(n) + (n == 1 ? " track" : " tracks"); };
  std::vector<std::string> said;
  for (const HtmlNode* item : page.all("li")) said.push_back(item->text_content());
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "Your race lap is faster than the reference lap on " + tracks(faster) + " of " +
                         std::to_string(lines.size()) + ".");
  EXPECT_EQ(said[1], "The opponent is faster than your race lap on " + tracks(beaten) + ".");
  if (best) {
    ASSERT_GE(said.size(), 3u);
    EXPECT_EQ(said[2], "Best: " + best->figures[8] + " % of the reference lap, on " + best->name + ". Worst: " +
                           worst->figures[8] + " %, on " + worst->name + ".");
  }
}

// No element or attribute that loads or links anything, no reference
// that is not to the page itself, and a policy that forbids loading.
inline void expect_nothing_leaves_the_page(const HtmlNode& page) {
  for (const HtmlNode* element : page.all("*")) {
    for (const auto& [name, value] : element->attributes) {
      EXPECT_TRUE(name != "href" && name != "src" && name != "xlink:href" && name != "action" && name != "srcset" &&
                  name != "data" && name != "poster" && name != "formaction")
          << "<" << element->tag << " " << name << "=\"" << value << "\">";
      EXPECT_EQ(value.find("//"), std::string::npos) << "<" << element->tag << " " << name << "=\"" << value << "\">";
      EXPECT_FALSE(name.starts_with("on")) << "<" << element->tag << " " << name << ">";
      if (name == "style") {
        EXPECT_EQ(value.find("url("), std::string::npos) << value;
      }
    }
    EXPECT_TRUE(element->tag != "link" && element->tag != "img" && element->tag != "iframe" &&
                element->tag != "object" && element->tag != "embed" && element->tag != "base" &&
                element->tag != "image" && element->tag != "use")
        << "<" << element->tag << ">";
  }
  for (const HtmlNode* style : page.all("style")) {
    const std::string css = style->text_content();
    for (std::size_t at = css.find("url("); at != std::string::npos; at = css.find("url(", at + 1))
      EXPECT_EQ(css.compare(at, 5, "url(#"), 0) << css.substr(at, 40);
    EXPECT_EQ(css.find("@import"), std::string::npos);
  }
  bool forbidden = false;
  for (const HtmlNode* meta : page.all("meta"))
    if (meta->attribute("http-equiv") == "Content-Security-Policy")
      forbidden = meta->attribute("content").starts_with("default-src 'none';");
  EXPECT_TRUE(forbidden) << "no Content-Security-Policy that forbids every load";
}

}  // namespace records_page
