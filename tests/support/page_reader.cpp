/*
 * Reads a page into a tree of HtmlNode and answers simple queries on it. The reading is strict:
 * markup outside the narrow form it accepts throws a runtime_error with a byte position, where a
 * browser would repair it. Reader moves one position forward through the text and keeps a stack of
 * the open elements, whose top receives each new node. Text is held in nodes with an empty tag,
 * and the queries rely on that to tell text from elements. `without_run_lines` works on the page's
 * raw lines and needs no tree.
 */
#include "page_reader.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace testing_support {

namespace {

// Elements that have no end tag in HTML.
const std::set<std::string, std::less<>> kVoidElements = {"area", "base", "br", "col", "embed", "hr", "img",
                                                          "input", "link", "meta", "source", "track", "wbr"};
// Elements whose content is raw text up to their end tag.
const std::set<std::string, std::less<>> kRawTextElements = {"script", "style"};

// Encodes one code point in one to four bytes: the lead byte holds the top bits and each later
// byte six more. 0x20AC takes the three-byte branch and gives E2 82 AC.
void append_utf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Good for one `read`, since the position never goes back. It holds only a view, so the text must
// outlive it.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  HtmlNode read() {
    HtmlNode root;
    // The stack points into the `children` of the nodes below. Only the top element gains
    // children, and those it already has are closed and off the stack, so growth of its list moves
    // nothing the stack points to. Appending to any other element would break this.
    std::vector<HtmlNode*> open = {&root};
    while (at_ < text_.size()) {
      if (text_[at_] != '<') {
        // Comments are tested before "<!", which would match them too and end them at the first
        // '>' inside.
        read_text(*open.back());
      } else if (starts("<!--")) {
        skip_past("-->");
      } else if (starts("<!")) {
        skip_past(">");  // the doctype
      } else if (starts("</")) {
        close(open);
      } else {
        open_element(open);
      }
    }
    // Only the root may be left; otherwise the innermost open element is named.
    if (open.size() != 1) fail("<" + open.back()->tag + "> is never closed");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("at byte " + std::to_string(at_) + ": " + what);
  }

  bool starts(std::string_view with) const { return text_.substr(at_).starts_with(with); }

  void skip_past(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) fail("no " + std::string(end));
    at_ = found + end.size();
  }

  // Replaces entities in text or in an attribute value. `at_` still stands at the start of the
  // text or at the opening quote, so a failure reports that place and not the entity's.
  std::string decode(std::string_view raw) const {
    std::string out;
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] != '&') {
        out += raw[k];
        continue;
      }
      // A bare '&' is caught even when a semicolon follows later: "a & b;" yields the name " b",
      // which is unknown.
      const std::size_t semicolon = raw.find(';', k);
      if (semicolon == std::string_view::npos) fail("an '&' that starts no entity");
      const std::string_view name = raw.substr(k + 1, semicolon - k - 1);
      static const std::map<std::string, std::string, std::less<>> kNamed = {
          {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
      if (auto named = kNamed.find(name); named != kNamed.end()) {
        out += named->second;
      } else if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string digits(name.substr(hex ? 2 : 1));
        // Checked first because stoul would accept blanks or a sign and stop quietly at the first
        // wrong character, taking "12a" for 12.
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [&](unsigned char c) {
              return hex ? std::isxdigit(c) != 0 : std::isdigit(c) != 0;
            }))
          fail("an entity of no number: &" + std::string(name) + ";");
        append_utf8(out, std::stoul(digits, nullptr, hex ? 16 : 10));
      } else {
        fail("an unknown entity &" + std::string(name) + ";");
      }
      // The loop's own step then moves past the semicolon.
      k = semicolon;
    }
    return out;
  }

  void read_text(HtmlNode& parent) {
    // Without another '<', find gives npos and the text runs to the end of the page.
    const std::size_t end = std::min(text_.find('<', at_), text_.size());
    const std::string_view raw = text_.substr(at_, end - at_);
    if (raw.find('>') != std::string_view::npos) fail("a '>' in text");
    HtmlNode text;
    text.text = decode(raw);
    parent.children.push_back(std::move(text));
    at_ = end;
  }

  // Case is kept, so <DIV> is not closed by </div>.
  std::string read_name() {
    const std::size_t begin = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '-' ||
                                  text_[at_] == ':' || text_[at_] == '_'))
      ++at_;
    if (at_ == begin) fail("a name expected");
    return std::string(text_.substr(begin, at_ - begin));
  }

  void skip_blanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }

  // Reads a start tag with its attributes, adds the element to the top of the stack, and pushes it
  // only if content is to follow.
  void open_element(std::vector<HtmlNode*>& open) {
    ++at_;  // '<'
    HtmlNode element;
    element.tag = read_name();
    bool self_closed = false;
    for (;;) {
      skip_blanks();
      if (at_ >= text_.size()) fail("a tag that never ends");
      if (starts("/>")) {
        self_closed = true;
        at_ += 2;
        break;
      }
      if (text_[at_] == '>') {
        ++at_;
        break;
      }
      const std::string name = read_name();
      std::string value;
      // An attribute without '=' gets an empty value. No blank may stand before the '=', as the
      // next round would then look for a name there and fail.
      if (at_ < text_.size() && text_[at_] == '=') {
        ++at_;
        if (at_ >= text_.size() || text_[at_] != '"') fail("the value of " + name + " is not in double quotes");
        const std::size_t end = text_.find('"', at_ + 1);
        if (end == std::string_view::npos) fail("the value of " + name + " never ends");
        value = decode(text_.substr(at_ + 1, end - at_ - 1));
        at_ = end + 1;
      }
      if (!element.attributes.emplace(name, value).second) fail("a second " + name + " attribute");
    }
    HtmlNode& parent = *open.back();
    parent.children.push_back(std::move(element));
    // `element` has been moved from, so the tag is read from the copy in the tree.
    HtmlNode& added = parent.children.back();
    // These never reach the stack, so an end tag such as </br> fails in `close`.
    if (self_closed || kVoidElements.count(added.tag)) return;
    // Script and style content becomes one undecoded text node, so '<' and '&' in it are not
    // markup. The end tag must match exactly, without blanks.
    if (kRawTextElements.count(added.tag)) {
      const std::string end_tag = "</" + added.tag + ">";
      const std::size_t end = text_.find(end_tag, at_);
      if (end == std::string_view::npos) fail("<" + added.tag + "> is never closed");
      HtmlNode raw;
      raw.text = std::string(text_.substr(at_, end - at_));
      added.children.push_back(std::move(raw));
      at_ = end + end_tag.size();
      return;
    }
    open.push_back(&added);
  }

  void close(std::vector<HtmlNode*>& open) {
    at_ += 2;  // "</"
    const std::string name = read_name();
    skip_blanks();
    if (at_ >= text_.size() || text_[at_] != '>') fail("an end tag that never ends");
    ++at_;
    // Elements must nest strictly: <b><i></b> fails because the top is <i>. A stack of one holds
    // just the root, which no end tag may close.
    if (open.size() == 1 || open.back()->tag != name)
      fail("</" + name + "> closes " + (open.size() == 1 ? "nothing" : "<" + open.back()->tag + ">"));
    open.pop_back();
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Visits a node before its children, so matches come in document order. "*" takes every element,
// but text nodes and the root have no tag and are left out.
void collect(const HtmlNode& node, std::string_view tag, std::vector<const HtmlNode*>& found) {
  if (!node.tag.empty() && (tag == "*" || node.tag == tag)) found.push_back(&node);
  for (const HtmlNode& child : node.children) collect(child, tag, found);
}

}  // namespace

// The node itself is among the matches if its tag fits. The pointers lead into this tree and last
// only while it stays unchanged.
std::vector<const HtmlNode*> HtmlNode::all(std::string_view tag) const {
  std::vector<const HtmlNode*> found;
  collect(*this, tag, found);
  return found;
}

std::string HtmlNode::text_content() const {
  // A node without a tag answers with its own text, and its children are not looked at.
  if (tag.empty()) return text;
  std::string joined;
  for (const HtmlNode& child : children) joined += child.text_content();
  return joined;
}

// An absent attribute and an empty one give the same answer; `attributes` tells them apart.
std::string HtmlNode::attribute(const std::string& name) const {
  const auto found = attributes.find(name);
  return found == attributes.end() ? std::string() : found->second;
}

// The nodes own their strings, so the tree may outlive the document.
HtmlNode read_html(std::string_view document) { return Reader(document).read(); }

std::string without_run_lines(std::string_view page) {
  std::string kept;
  while (!page.empty()) {
    // The end includes the newline. For a last line without one, npos gives way to size - 1, and
    // adding 1 gives the full size: "ab" ends at 2. The loop's test keeps size - 1 from wrapping.
    const std::size_t end = std::min(page.find('\n'), page.size() - 1) + 1;
    const std::string_view line = page.substr(0, end);
    // A line is dropped whole, newline included, and only if the paragraph tag stands at its very
    // start.
    if (!line.starts_with("<p id=\"run\">") && !line.starts_with("<p id=\"changes\">")) kept += line;
    page.remove_prefix(end);
  }
  return kept;
}

}  // namespace testing_support
