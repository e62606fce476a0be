/*
 * Measures the edit distance from the lower-cased word to each lower-cased candidate and keeps the
 * closest so far.
 */
#include "cli/nearest_word.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "dos/names.h"

namespace cli {

namespace {

constexpr std::size_t kFarthest = 2;

// Levenshtein distance, one row at a time.
std::size_t edit_distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which the write to row[j - 1] has already replaced.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t replaced = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      diagonal = row[j];
      row[j] = std::min({replaced, row[j] + 1, row[j - 1] + 1});
    }
  }
  return row[b.size()];
}

}  // namespace

std::optional<std::string_view> nearest_word(std::string_view word, std::span<const std::string_view> candidates) {
  const std::string lowered = dos::to_lower_ascii(word);
  std::optional<std::string_view> nearest;
  // One past the limit, so the strict comparison below admits at most 2 and keeps the earlier of
  // two equals.
  std::size_t best = kFarthest + 1;
  for (std::string_view candidate : candidates) {
    const std::size_t distance = edit_distance(lowered, dos::to_lower_ascii(candidate));
    if (distance == 0) return std::nullopt;
    // "ls" is at distance 2 from "rm", not less than its length 2, so it gives no hint.
    if (distance < best && distance < candidate.size()) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace cli
