#include "dos/wildcard.h"

#include "dos/names.h"

namespace dos {

bool wildcard_match(std::string_view pattern, std::string_view name) {
  return wildcard_captures(pattern, name).has_value();
}

bool has_wildcard(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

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

namespace {

// Which of a name's parts the character at `at` of the pattern stands in:
// the base (0), before the first dot, or the extension (1).
std::size_t part_at(std::string_view pattern, std::size_t at) {
  const std::size_t dot = pattern.find('.');
  return dot != std::string_view::npos && at > dot ? 1 : 0;
}

// Each kind of wildcard ('*', '?') of each part, in the pattern's order,
// with what it stands for.
struct Wildcards {
  std::vector<std::string_view> of[2][2];  // [part][kind]

  void add(std::string_view pattern, std::size_t at, std::string_view matched) {
    of[part_at(pattern, at)][pattern[at] == '?'].push_back(matched);
  }
};

Wildcards wildcards_of(std::string_view pattern) {
  Wildcards found;
  for (std::size_t k = 0; k < pattern.size(); ++k)
    if (pattern[k] == '*' || pattern[k] == '?') found.add(pattern, k, {});
  return found;
}

}  // namespace

bool fills_wildcards(std::string_view from, std::string_view to) {
  const Wildcards given = wildcards_of(from), wanted = wildcards_of(to);
  for (std::size_t part = 0; part < 2; ++part)
    for (std::size_t kind = 0; kind < 2; ++kind)
      if (wanted.of[part][kind].size() > given.of[part][kind].size()) return false;
  return true;
}

std::optional<std::string> renamed_by_wildcard(std::string_view from, std::string_view to, std::string_view name) {
  const std::optional<std::vector<std::string_view>> captured = wildcard_captures(from, name);
  if (!captured) return std::nullopt;
  Wildcards given;
  std::size_t next = 0;
  for (std::size_t k = 0; k < from.size(); ++k)
    if (from[k] == '*' || from[k] == '?') given.add(from, k, (*captured)[next++]);
  std::string made;
  std::size_t used[2][2] = {};
  for (std::size_t k = 0; k < to.size(); ++k) {
    if (to[k] != '*' && to[k] != '?') {
      made += to[k];
      continue;
    }
    const std::size_t part = part_at(to, k), kind = to[k] == '?';
    const std::vector<std::string_view>& matched = given.of[part][kind];
    if (used[part][kind] < matched.size()) made += matched[used[part][kind]++];
  }
  if (made.ends_with('.')) made.pop_back();
  return made;
}

}  // namespace dos
