// The names of the end-to-end tables that every host must keep as typed: a
// letter no ANSI code page of Western Europe holds beside the one it would
// be bent to (Ā, U+0100, beside A), Greek, Japanese, a character outside
// the Basic Multilingual Plane (a surrogate pair in UTF-16), and one whose
// code page 932 form has '\' as its second byte (表: 0x95 0x5C).
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace unicode_names {

inline const std::vector<std::string> kTrackNames = {"Café", "ĀTLANTA", "ATLANTA", "ΕΛΛΑΣ", "東京", "🏁Flag", "表"};

// The lines of a text, sorted: what a listing in the host's order gives,
// whichever that order is.
inline std::vector<std::string> sorted_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace unicode_names
