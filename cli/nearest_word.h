// The word a mistyped one most likely meant, for a hint in a message: a
// command or option at a small edit distance, compared without regard to
// case as command words are typed.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace cli {

// The candidate nearest to `word` by edit distance (one byte inserted,
// removed or replaced counting one), when that is at most 2 and less than
// the candidate's length, so that a short word is not "near" every other
// of its length; the first of equally near ones. None for an exact match:
// the word was typed as meant.
std::optional<std::string_view> nearest_word(std::string_view word, std::span<const std::string_view> candidates);

}  // namespace cli
