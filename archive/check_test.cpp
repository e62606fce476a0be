// The check on bytes in memory: what a survey reads of a damaged
// directory, where each finding points, and that the writer's archives are
// what the check calls its layout.
#include "archive/check.h"

#include <gtest/gtest.h>

#include "archive/writer.h"
#include "archive_bytes.h"

namespace archive {

using testing_support::MemorySink;
using testing_support::MemorySource;
using testing_support::raw_archive;

namespace {

DirectorySurvey survey_of(const std::string& bytes) {
  MemorySource source(bytes);
  return *survey_directory(source, bytes.size());
}

std::string described(const Finding& f) {
  return std::to_string(int(f.flaw)) + ":" + std::to_string(f.entry) + "," + std::to_string(f.other) + "," +
         std::to_string(f.first) + "," + std::to_string(f.count);
}

std::vector<std::string> flaws_of(const std::string& bytes) {
  std::vector<std::string> out;
  for (const Finding& f : find_flaws(survey_of(bytes))) out.push_back(described(f));
  return out;
}

}  // namespace

TEST(Check, SurveyReadsWhatTheFileHolds) {
  const DirectorySurvey empty = survey_of("\x05");
  EXPECT_FALSE(empty.has_entry_count);
  // Three entries claimed, one and a half there.
  const std::string cut = raw_archive(3, {{"A.TRK", 1, 83}, {"B.TRK", 1, 84}}).substr(0, 2 + 27 + 13);
  const DirectorySurvey survey = survey_of(cut);
  EXPECT_TRUE(survey.has_entry_count);
  EXPECT_EQ(survey.entry_count, 3);
  ASSERT_EQ(survey.entries.size(), 1u);
  EXPECT_EQ(survey.entries[0].name, "A.TRK");
  EXPECT_EQ(survey.file_size, cut.size());
}

// Findings come in the order of the kinds, each kind in file order, and
// say which entries and bytes they are about.
TEST(Check, FindingsPointAtTheirEntriesAndBytes) {
  // Directory of two entries ends at 56; the file at 62.
  const std::string bytes = raw_archive(2, {{"b.trk", 4, 58, 5, 4}, {"B.TRK", 4, 60, 5, 4}}, "..bbBB");
  EXPECT_EQ(flaws_of(bytes), (std::vector<std::string>{
                                 described({.flaw = Flaw::kMemberPastEnd, .entry = 1, .count = 2}),
                                 described({.flaw = Flaw::kOverlap, .entry = 1, .other = 0}),
                                 described({.flaw = Flaw::kNameCollision, .entry = 1, .other = 0}),
                                 described({.flaw = Flaw::kUncovered, .first = 56, .count = 2}),
                             }));
  EXPECT_EQ(flaws_of(raw_archive(2428, {})).front(), described({.flaw = Flaw::kTooManyMembers, .count = 2428}));
}

// Whatever the writer writes is well-formed and in its layout; a change
// to any field the layout fixes is named.
TEST(Check, TheWritersArchivesAreInItsLayout) {
  MemorySink written;
  ASSERT_TRUE(Layout::plan({{"B.TXT", 2, FromBytes{"bb"}}, {"A.TRK", 1, FromBytes{"a"}}, {"C", 0, FromBytes{}}})
                  ->write(written));
  const DirectorySurvey survey = survey_of(written.bytes);
  EXPECT_TRUE(find_flaws(survey).empty());
  EXPECT_EQ(writer_layout_difference(survey), std::nullopt);

  DirectorySurvey changed = survey;
  changed.entries[1].alt_size = 7;
  EXPECT_EQ(writer_layout_difference(changed), "entry 1 has an alt_size other than its size");
}

}  // namespace archive
