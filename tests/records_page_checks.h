// What the tests of the records page check of it, whether it is read as
// Lapledger wrote it or as a browser gives it back: one table row for each
// line of records.csv with exactly its figures, one chart group for each
// row, and nothing on the page that could load from elsewhere.
#pragma once

#include <gtest/gtest.h>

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

// The cells of a table row, their texts joined by commas: a line of
// records.csv.
inline std::string joined_cells(const HtmlNode& row) {
  std::string joined;
  for (const HtmlNode* cell : row.all("td")) {
    if (!joined.empty()) joined += ',';
    joined += cell->text_content();
  }
  return joined;
}

inline std::vector<const HtmlNode*> body_rows(const HtmlNode& page) {
  const std::vector<const HtmlNode*> bodies = page.all("tbody");
  return bodies.size() == 1 ? bodies[0]->all("tr") : std::vector<const HtmlNode*>{};
}

inline std::vector<const HtmlNode*> chart_groups(const HtmlNode& page) {
  std::vector<const HtmlNode*> groups;
  for (const HtmlNode* group : page.all("g"))
    if (group->has("data-track")) groups.push_back(group);
  return groups;
}

// A group's first text: the track's name.
inline std::string group_name(const HtmlNode& group) {
  const std::vector<const HtmlNode*> texts = group.all("text");
  return texts.empty() ? std::string("(no name)") : texts[0]->text_content();
}

// A group of the chart holds a bar or the words "no ... time" for each of
// the three comparisons, or only "no race time".
inline ::testing::AssertionResult has_its_bars(const HtmlNode& group) {
  const std::size_t bars = group.all("rect").size();
  std::size_t missing = 0;
  bool race_untimed = false;
  for (const HtmlNode* text : group.all("text")) {
    const std::string said = text->text_content();
    race_untimed = race_untimed || said == "no race time";
    missing += said == "no BLAP time" || said == "no FASTT time" || said == "no RACEO time";
  }
  if (race_untimed ? bars + missing == 0 : bars + missing == 3) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bars << " bars and " << missing << " missing times beside \""
                                       << group.text_content() << "\"";
}

// Every row holds its line of records.csv, in its order, and the chart
// has a group for each, named as the row, whose bars or words say what
// the track's race lap is against the others.
inline void expect_report_on_page(const HtmlNode& page, const std::string& csv) {
  const std::vector<std::string> lines = report_lines(csv);
  const std::vector<const HtmlNode*> rows = body_rows(page);
  ASSERT_EQ(rows.size(), lines.size());
  const std::vector<const HtmlNode*> groups = chart_groups(page);
  ASSERT_EQ(groups.size(), rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(joined_cells(*rows[k]), lines[k]) << "row " << k;
    const std::string track = rows[k]->attribute("data-track");
    bool grouped = false;
    for (const HtmlNode* group : groups)
      if (group->attribute("data-track") == track) {
        grouped = true;
        EXPECT_EQ(group_name(*group), rows[k]->all("td")[0]->text_content()) << "row " << k;
        EXPECT_TRUE(has_its_bars(*group)) << "row " << k;
      }
    EXPECT_TRUE(grouped) << "row " << k << " has no chart group";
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
