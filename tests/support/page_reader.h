// A small, strict reader of the HTML that Lapledger's records page is
// written in, and that a browser gives back when it serializes the page it
// has loaded: elements, attributes in quotes, text with its entities
// decoded. Anything it does not expect of such a page (a stray '<' or '>'
// in text, an unknown entity, an end tag that closes nothing open, an
// attribute without quotes, an element never closed) is an error, so that
// markup a name might smuggle in cannot pass as text.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct HtmlNode {
  std::string tag;  // empty for a text node
  std::map<std::string, std::string> attributes;
  std::string text;  // a text node's text, decoded
  std::vector<HtmlNode> children;

  // The elements with the tag (any, for "*") at and below this one, in
  // the document's order.
  std::vector<const HtmlNode*> all(std::string_view tag) const;
  // The text of every text node below, in order.
  std::string text_content() const;
  // The attribute's value, or "" without it.
  std::string attribute(const std::string& name) const;
  bool has(const std::string& name) const { return attributes.count(name) != 0; }
};

// The document as a tree under a root of no tag. Throws std::runtime_error,
// saying what is wrong and where, for anything but well-formed HTML of the
// kind described above.
HtmlNode read_html(std::string_view document);

// The records page without the two lines that tell of the run rather than
// of the tracks (when and where it ran, and what changed since the last
// records.csv, whose time it names): what two runs on the same tracks
// share, whatever their time, folder and earlier report.
std::string without_run_lines(std::string_view page);

}  // namespace testing_support
