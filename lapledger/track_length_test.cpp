/*
 * Checks the table lookup alone, then the length chosen when no archive is given, comparing floats
 * exactly.
 */
#include "lapledger/track_length.h"

#include <gtest/gtest.h>

#include "dos/track_table.h"

namespace lapledger {

// Case is ignored, but a trailing space or one letter too few or too many gives 0, which
// rederive_track_length takes as no entry.
TEST(TrackLengthTable, MatchesWholeFoldedNamesOnly) {
  const struct {
    const char* name;
    std::int32_t length;
  } cases[] = {
      {"atlanta", 155692}, {"Atlanta", 155692}, {"ATLANTA", 155692}, {"nbristol", 56095}, {"texas", 149714},
      {"wilkes", 63845},   {"atlanta ", 0},     {"atlant", 0},       {"xatlanta", 0},     {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::table_track_length(c.name), c.length) << '"' << c.name << '"';
}

TEST(RederiveTrackLength, TableWinsAndNothingElseReplacesTheLength) {
  // The table's hundred-thousandths times 0.01, rounded to float.
  EXPECT_EQ(rederive_track_length(1522.0f, nullptr, "texas"), 1497.14f);
  EXPECT_EQ(rederive_track_length(1522.0f, nullptr, "ATLANTA"), 1556.92f);
  // With no table entry and no archive, the length passed in comes back.
  EXPECT_EQ(rederive_track_length(1522.0f, nullptr, "oval"), 1522.0f);
}

}  // namespace lapledger
