// DOS wildcard patterns: '*' is any run of characters, '?' any one
// character, letters compare without regard to case, and "*.*" matches
// every name, with or without an extension.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

bool wildcard_match(std::string_view pattern, std::string_view name);

// Whether the pattern holds a '*' or a '?'.
bool has_wildcard(std::string_view pattern);

// What each '*' and '?' of the pattern matched in the name, in the
// pattern's order; none when the name does not match. A '*' takes as
// few characters as lets the rest match; "*.*" against a name without a
// dot gives the name and an empty extension.
std::optional<std::vector<std::string_view>> wildcard_captures(std::string_view pattern, std::string_view name);

// Whether FROM has a '*' for every '*' of TO, and a '?' for every '?', in
// the same part of the name: the base, before the first dot, or the
// extension after it.
bool fills_wildcards(std::string_view from, std::string_view to);

// The name that `ren FROM TO` gives a name FROM matches: each '*' and '?'
// of TO's base stands for what the same one of FROM's base, counted by
// kind, matched, and likewise in the extension; one past those of FROM
// stands for nothing, and a dot left at the end is dropped. None when the
// name does not match.
std::optional<std::string> renamed_by_wildcard(std::string_view from, std::string_view to, std::string_view name);

}  // namespace dos
