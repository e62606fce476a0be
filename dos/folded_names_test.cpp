/*
 * Checks look-ups that ignore ASCII case by building an index from a scripted list of steps and
 * asking it for one name. The tables give each case its steps, the name asked and the expected
 * result, and the numbers stored as values show which of several alike spellings was found. The
 * first test covers look-ups after adding, replacing and removing, the second what a replacement
 * hands back, and the last an index that carries no values.
 */
#include "dos/folded_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace dos {

namespace {

enum class Op { add, replace, remove };

// One scripted change to the index; a removal ignores the value, so the tables leave it out there.
struct Step {
  Op op;
  const char* name;
  int value = 0;
};

// Applies the steps strictly in the order listed, since a name added twice keeps its first value
// and a replacement drops the alike names added before it. What replace() gives back is dropped
// here; the second test checks it.
FoldedNames<int> made_by(const std::vector<Step>& steps) {
  FoldedNames<int> names;
  for (const Step& step : steps) {
    if (step.op == Op::add) names.add(step.name, step.value);
    if (step.op == Op::replace) names.replace(step.name, step.value);
    if (step.op == Op::remove) names.remove(step.name);
  }
  return names;
}

}  // namespace

TEST(FoldedNames, FindsTheExactSpellingElseTheFirstInByteOrder) {
  using enum Op;
  // Added out of byte order on purpose: "OVAL.TRK" comes second yet wins for a spelling not held,
  // because 'V' (0x56) sorts before 'v' (0x76).
  const std::vector<Step> three = {{add, "oval.trk", 1}, {add, "OVAL.TRK", 2}, {add, "Oval.trk", 3}};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* asked;
    // Empty when no name held may match; holds(), spelling() and find() must then all agree on
    // that.
    std::optional<std::string> found;  // its spelling
    int value = 0;
  } cases[] = {
      {"nothing held", {}, "oval.trk", std::nullopt},
      {"another case", {{add, "OVAL.TRK", 1}}, "oval.trk", "OVAL.TRK", 1},
      {"another name", {{add, "OVAL.TRK", 1}}, "OVAL.TXT", std::nullopt},
      {"the exact spelling among three", three, "Oval.trk", "Oval.trk", 3},
      {"a fourth spelling: the first in byte order", three, "oVAL.TRK", "OVAL.TRK", 2},
      {"whatever the order they came in", {{add, "b.txt", 1}, {add, "B.txt", 2}}, "b.TXT", "B.txt", 2},
      {"a name added again keeps its value", {{add, "A.TXT", 1}, {add, "A.TXT", 2}}, "a.txt", "A.TXT", 1},
      {"only A-Z and a-z fold", {{add, "\xc3\x89T\xc3\x89.TXT", 1}}, "\xc3\xa9t\xc3\xa9.txt", std::nullopt},
      {"bytes past 0x7F as they are", {{add, "\xc3\x89T\xc3\x89.TXT", 1}}, "\xc3\x89t\xc3\x89.txt",
       "\xc3\x89T\xc3\x89.TXT", 1},
      {"a replacement is alone", {{add, "a.txt", 1}, {add, "A.TXT", 2}, {replace, "a.Txt", 3}}, "A.TXT", "a.Txt", 3},
      {"the winner removed", {{add, "A.TXT", 1}, {add, "a.txt", 2}, {remove, "A.TXT"}}, "A.TXT", "a.txt", 2},
      {"removal by the exact spelling only", {{add, "A.TXT", 1}, {remove, "a.txt"}}, "a.txt", "A.TXT", 1},
      {"the last removed", {{add, "A.TXT", 1}, {remove, "A.TXT"}}, "A.TXT", std::nullopt},
      {"added again once removed", {{add, "A.TXT", 1}, {remove, "A.TXT"}, {add, "a.txt", 2}}, "A.TXT", "a.txt", 2},
  };
  for (const Case& c : cases) {
    const FoldedNames<int> names = made_by(c.steps);
    const std::string* spelling = names.spelling(c.asked);
    const int* value = names.find(c.asked);
    EXPECT_EQ(names.holds(c.asked), c.found.has_value()) << c.what;
    // These two stop the test rather than go on, because the pointers are dereferenced below.
    ASSERT_EQ(spelling != nullptr, c.found.has_value()) << c.what;
    ASSERT_EQ(value != nullptr, c.found.has_value()) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(*spelling, *c.found) << c.what;
    EXPECT_EQ(*value, c.value) << c.what;
  }
}

// What a replacement gives back is what a look-up of its name found: a
// merge marks that member as replaced.
TEST(FoldedNames, AReplacementGivesBackTheValueALookUpFound) {
  using enum Op;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* replaced;
    std::optional<int> given_back;
  } cases[] = {
      {"nothing held", {}, "A.TXT", std::nullopt},
      {"another case", {{add, "a.txt", 1}}, "A.TXT", 1},
      {"the exact spelling", {{add, "AB", 1}, {add, "ab", 2}}, "ab", 2},
      {"the first in byte order", {{add, "ab", 2}, {add, "AB", 1}}, "aB", 1},
      {"a replacement replaced", {{add, "AB", 1}, {replace, "ab", 2}}, "AB", 2},
  };
  for (const Case& c : cases) {
    FoldedNames<int> names = made_by(c.steps);
    // 9 is a value no case stores beforehand, so it cannot be mistaken for an earlier one.
    EXPECT_EQ(names.replace(c.replaced, 9), c.given_back) << c.what;
    // The new spelling must now be the one found, with its own value rather than the old.
    EXPECT_EQ(*names.find(c.replaced), 9) << c.what;
  }
}

// Names alone, as a folder's listing gives them and the program changes
// them.
TEST(FoldedNames, NamesWithoutValues) {
  FoldedNames<> names;
  // Both spellings are held side by side; the look-up matches neither exactly, so the upper-case
  // one answers until it is removed.
  names.add("RECORDS.TXT");
  names.add("records.txt");
  EXPECT_EQ(*names.spelling("Records.Txt"), "RECORDS.TXT");
  names.remove("RECORDS.TXT");
  EXPECT_EQ(*names.spelling("Records.Txt"), "records.txt");
  names.remove("records.txt");
  // Removing the last spelling must also drop the folded entry, as holds() looks only for that
  // entry.
  EXPECT_FALSE(names.holds("records.txt"));
}

}  // namespace dos
