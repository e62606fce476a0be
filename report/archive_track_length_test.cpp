#include "report/archive_track_length.h"

#include <gtest/gtest.h>

#include "archive/archive_format.h"
#include "archive_bytes.h"

namespace report {

namespace {

using testing_support::Member;
using testing_support::geometry_member;
using testing_support::kMileAndAHalf;
using testing_support::kUnitsPerMile;

float sum_of(const std::string& archive_bytes) {
  testing_support::MemorySource source(archive_bytes);
  return archive_track_length(source, archive_bytes.size());
}

std::string with_section_count(std::string member, std::int32_t count) {
  testing_support::put_le32(member, 16, std::uint32_t(count));
  return member;
}

}  // namespace

TEST(ArchiveTrackLength, SumsEveryGeometryMemberAndIgnoresKindAndSizes) {
  std::string archive = testing_support::packed_archive({
      {"OVAL.TXT", geometry_member({kUnitsPerMile})},  // not geometry by name
      {"oval.trk", geometry_member({kUnitsPerMile / 2, kUnitsPerMile / 4})},
      {"PIT.TRK", geometry_member({kUnitsPerMile / 4})},
  });
  EXPECT_EQ(sum_of(archive), 1.0f);

  // kind, size and alt_size of every entry set to values no writer stores.
  for (std::uint32_t k = 0; k < 3; ++k) {
    const std::size_t entry = archive::entry_position(k);
    testing_support::put_le32(archive, entry, 0xFFFFFFFFu);  // kind and half of size
    testing_support::put_le32(archive, entry + 2, 0);         // size
    testing_support::put_le32(archive, entry + 6, 0xFFFFFFFFu);
  }
  EXPECT_EQ(sum_of(archive), 1.0f);
}

TEST(ArchiveTrackLength, WhichMemberNamesHoldGeometry) {
  const struct {
    const char* name;
    bool geometry;
  } cases[] = {
      {"atlanta.trk", true}, {"ATLANTA.TRK", true}, {"a.trkx", true},      {"x.Trk.trk", true},
      {".trk", false},       {".TRK.trk", false},   {"atlanta.dat", false}, {"atlanta.tr", false},
      {"atlantatrk", false}, {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_track_geometry_name(c.name), c.geometry) << c.name;
    EXPECT_EQ(sum_of(testing_support::packed_archive({{c.name, geometry_member({kMileAndAHalf})}})),
              c.geometry ? 1.5f : 0.0f)
        << c.name;
  }
}

TEST(ArchiveTrackLength, SumIsRoundedToFloatAfterEverySection) {
  // Each single unit is below half a float step at 1.5 miles, so it is lost
  // every time; summed in double first, the three would show.
  EXPECT_EQ(sum_of(testing_support::packed_archive({{"T.TRK", geometry_member({kMileAndAHalf, 1, 1, 1})}})), 1.5f);
  EXPECT_EQ(sum_of(testing_support::packed_archive({{"T.TRK", geometry_member({kMileAndAHalf, -kUnitsPerMile})}})),
            0.5f);
}

TEST(ArchiveTrackLength, SectionCountOfZeroOrLessAddsNothing) {
  for (std::int32_t count : {0, -1, INT32_MIN}) {
    const std::string none = with_section_count(geometry_member({kMileAndAHalf}), count);
    EXPECT_EQ(sum_of(testing_support::packed_archive({{"A.TRK", none}})), 0.0f) << count;
    EXPECT_EQ(sum_of(testing_support::packed_archive({{"A.TRK", none}, {"B.TRK", geometry_member({kUnitsPerMile})}})),
              1.0f)
        << count;
  }
}

TEST(ArchiveTrackLength, EntriesNamingTheSameMemberShareOneReadingBudget) {
  // 300 entries at one offset (299 of size 0), each naming 100 one-mile
  // sections: read in full that would be 30000 miles from 20 KB of archive.
  std::vector<Member> members(299, {"T.TRK", ""});
  members.push_back({"T.TRK", geometry_member(std::vector<std::int32_t>(100, kUnitsPerMile))});
  const std::string archive = testing_support::packed_archive(members);
  EXPECT_EQ(sum_of(archive), float(archive.size() / 4));
}

TEST(ArchiveTrackLength, ArchiveWithoutEntriesOrFileGivesZeroOrMinusOne) {
  EXPECT_EQ(sum_of(std::string("\0\0", 2)), 0.0f);
  EXPECT_EQ(archive_track_length(std::string_view("no\\such\\track.dat")), -1.0f);
}

}  // namespace report
