/*
 * Runs tables of patterns and names through the matcher and the renamer, then checks when one
 * pattern's wildcards can fill another's. A failed row prints its inputs and the remaining rows
 * still run.
 */
#include "dos/wildcard.h"

#include <gtest/gtest.h>

namespace dos {

TEST(Wildcard, MatchesTheDosWay) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "atlanta", true},   {"*.*", ".", true},          {"*.*", "..", true},
      {"*.rec", "DEMO.REC", true}, {"*.rec", "demo.old.rec", true}, {"*.rec", "demo.recx", false},
      {"*.rec", "rec", false},     {"a?c", "ABC", true},         {"a?c", "ac", false},
      {"*", "", true},             {"*a*b", "xxaxxb", true},     {"*a*b", "xxaxxbx", false},
  };
  for (const Case& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Wildcard, RenamingKeepsWhatEachWildcardMatched) {
  struct Case {
    const char* from;
    const char* to;
    const char* name;
    // Empty when FROM does not match: "oval.*" needs a dot, so OVAL fails, as the allowance for
    // dotless names covers only the exact pattern "*.*".
    std::optional<std::string> renamed;
  } cases[] = {
      {"oval.*", "mesa.*", "OVAL.TRK", "mesa.TRK"},   {"oval.*", "mesa.*", "OVAL", std::nullopt},
      {"oval.*", "mesa.*", "OVAL2.TRK", std::nullopt}, {"*.*", "*.bak", "README", "README.bak"},
      {"o?al*.*", "m?sa*.*", "OVAL2.TRK", "mVsa2.TRK"}, {"*a*b", "*-*", "xxaxxb", "xx-xx"},
      {"z.bin", "Z.BIN", "z.bin", "Z.BIN"},           {"a?c", "??", "ABC", "B"},
      {"*.*", "x.*", "OVAL.TRK", "x.TRK"},            {"*.t?k", "*2.?", "OVAL.TRK", "OVAL2.R"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(renamed_by_wildcard(c.from, c.to, c.name), c.renamed) << c.from << " " << c.to << " " << c.name;
  EXPECT_TRUE(fills_wildcards("a?*.*", "?*.*"));
  EXPECT_FALSE(fills_wildcards("oval.trk", "mesa.*"));
  // Kinds are counted apart: the '*' in FROM's base cannot supply TO's two '?'.
  EXPECT_FALSE(fills_wildcards("*.t?k", "??.*"));
  // Without a dot FROM's '*' counts as base, leaving nothing for the '*' in TO's extension.
  EXPECT_FALSE(fills_wildcards("*", "x.*"));
}

}  // namespace dos
