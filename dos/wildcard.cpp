#include "dos/wildcard.h"

#include <algorithm>

#include "dos/names.h"

namespace dos {

bool wildcard_match(std::string_view pattern, std::string_view name) {
  return wildcard_captures(pattern, name).has_value();
}

std::optional<std::vector<std::string_view>> wildcard_captures(std::string_view pattern, std::string_view name) {
  if (pattern == "*.*" && name.find('.') == std::string_view::npos)
    return std::vector<std::string_view>{name, name.substr(name.size())};
  // Greedy match with a single backtrack point: the last '*' seen. Where
  // each character of the pattern met the name is kept (a '*' where its run
  // begins), so that a run ends where the next character of the pattern met.
  std::vector<std::size_t> met(pattern.size() + 1);
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      met[p] = n;
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || fold_lower(pattern[p]) == fold_lower(name[n]))) {
      met[p++] = n++;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return std::nullopt;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') met[p++] = n;
  if (p != pattern.size()) return std::nullopt;
  met[p] = n;
  std::vector<std::string_view> captured;
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (pattern[k] == '*' || pattern[k] == '?') captured.push_back(name.substr(met[k], met[k + 1] - met[k]));
  return captured;
}

bool fills_wildcards(std::string_view from, std::string_view to) {
  return std::ranges::count(to, '*') <= std::ranges::count(from, '*') &&
         std::ranges::count(to, '?') <= std::ranges::count(from, '?');
}

std::optional<std::string> renamed_by_wildcard(std::string_view from, std::string_view to, std::string_view name) {
  const std::optional<std::vector<std::string_view>> captured = wildcard_captures(from, name);
  if (!captured) return std::nullopt;
  // The captures of each kind, in order, to fill the same kind in TO.
  std::vector<std::string_view> stars, marks;
  std::size_t k = 0;
  for (const char c : from) {
    if (c == '*') stars.push_back((*captured)[k++]);
    if (c == '?') marks.push_back((*captured)[k++]);
  }
  std::string made;
  std::size_t star = 0, mark = 0;
  for (const char c : to) {
    if (c == '*')
      made += star < stars.size() ? stars[star++] : "";
    else if (c == '?')
      made += mark < marks.size() ? marks[mark++] : "";
    else
      made += c;
  }
  if (made.ends_with('.')) made.pop_back();
  return made;
}

}  // namespace dos
