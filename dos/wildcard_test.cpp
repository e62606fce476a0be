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

}  // namespace dos
