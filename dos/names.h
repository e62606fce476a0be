// ASCII-only case folding, the way DOS compares names: only A-Z and a-z
// change, every other byte (including 0x80 and up) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace dos {

constexpr char fold_lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char fold_upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline std::string to_lower_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = fold_lower(c);
  return out;
}

inline std::string to_upper_ascii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = fold_upper(c);
  return out;
}

}  // namespace dos
