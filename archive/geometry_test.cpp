#include "archive/geometry.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive/format.h"
#include "archive_bytes.h"

namespace archive {

namespace {

using testing_support::Member;
using testing_support::geometry_member;
using testing_support::kMileAndAHalf;
using testing_support::kUnitsPerMile;

float sum_of(const std::string& archive_bytes) {
  testing_support::MemorySource source(archive_bytes);
  return archive_track_length(source);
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
    const std::size_t entry = entry_position(k);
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

TEST(ArchiveTrackLength, EveryEntryNamingOneMemberCounts) {
  // 30 entries at one offset (29 of size 0), each naming the same 100
  // one-mile sections: a 7 KB archive of 3000 miles.
  std::vector<Member> members(29, {"T.TRK", ""});
  members.push_back({"T.TRK", geometry_member(std::vector<std::int32_t>(100, kUnitsPerMile))});
  EXPECT_EQ(sum_of(testing_support::packed_archive(members)), 3000.0f);
}

namespace {

// An archive of any size made up on the fly, zeros where `bytes` gives
// nothing, that counts what the walk reads. Past `read_limit` it ends, so
// a walk that would read without bound shows as one that read too much.
class CountingSource final : public base::ByteSource {
 public:
  using Pattern = std::function<std::uint8_t(std::uint64_t)>;
  CountingSource(std::uint64_t size, Pattern bytes) : size_(size), bytes_(std::move(bytes)) {}
  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    ++reads;
    if (at_ >= size_ || bytes_read >= kReadLimit) return std::size_t(0);
    const std::size_t take = std::size_t(std::min<std::uint64_t>(n, size_ - at_));
    auto* out = static_cast<std::uint8_t*>(buffer);
    for (std::size_t i = 0; i < take; ++i) out[i] = bytes_(at_ + i);
    at_ += take;
    bytes_read += take;
    return take;
  }
  void seek(std::uint64_t position) override { at_ = position; }

  static constexpr std::uint64_t kReadLimit = 1u << 30;
  std::uint64_t bytes_read = 0;
  std::uint64_t reads = 0;

 private:
  std::uint64_t size_;
  Pattern bytes_;
  std::uint64_t at_ = 0;
};

std::uint8_t byte_of(std::uint32_t value, std::uint64_t index) { return std::uint8_t(value >> (8 * (index % 4))); }

// A 4 GiB archive, its one entry T.TRK at offset 29 claiming 2^31 - 1
// sections, their offset table entries given by `table_entry`.
CountingSource sparse_archive_claiming_every_section(std::function<std::uint32_t(std::uint64_t)> table_entry) {
  const std::string head = testing_support::raw_archive(1, {{"T.TRK", 0, 29}}) +
                           with_section_count(std::string(68, '\0'), INT32_MAX);
  return CountingSource(std::uint64_t(1) << 32, [head, table_entry](std::uint64_t at) -> std::uint8_t {
    if (at < head.size()) return std::uint8_t(head[at]);
    return byte_of(table_entry((at - head.size()) / 4), at - head.size());
  });
}

}  // namespace

TEST(ArchiveTrackLength, ReadingIsBoundedByTheBudgetNotByTheClaims) {
  // Records all in one place, and records each in a block of its own.
  const std::function<std::uint32_t(std::uint64_t)> tables[] = {
      [](std::uint64_t) { return 0u; },
      [](std::uint64_t j) { return std::uint32_t(j * 100000); },
  };
  for (const auto& table : tables) {
    CountingSource archive = sparse_archive_claiming_every_section(table);
    archive_track_length(archive);
    EXPECT_LE(archive.bytes_read, kTrackLengthReadBudget);
  }
}

TEST(ArchiveTrackLength, TableAndRecordsFarApartAreReadInBlocksEachOnce) {
  // 20000 one-mile sections whose records lie 2 MiB past their offset table.
  constexpr std::uint32_t kSections = 20000, kExtra = 2u << 20;
  std::string member = geometry_member(std::vector<std::int32_t>(kSections, kUnitsPerMile));
  const std::size_t stored_extra_end = 68 + (4 + 64) * kSections + 5;  // the helper stores 5 extra bytes
  member.insert(stored_extra_end, kExtra - 5, '\0');
  testing_support::put_le32(member, 20, kExtra);
  const std::string archive = testing_support::packed_archive({{"FAR.TRK", member}});
  CountingSource source(archive.size(), [&archive](std::uint64_t at) { return std::uint8_t(archive[at]); });
  EXPECT_EQ(archive_track_length(source), float(kSections));
  // The blocks of 64 KiB that hold the directory and the offset table, and
  // those that hold the records (stored last one first), each read once.
  constexpr std::uint64_t kBlocks = (68 + 4 * kSections) / (1 << 16) + 1 + (52 * kSections) / (1 << 16) + 2;
  EXPECT_LE(source.reads, kBlocks);
  EXPECT_LE(source.bytes_read, kBlocks << 16);
}

TEST(ArchiveTrackLength, ArchiveWithoutEntriesGivesZero) { EXPECT_EQ(sum_of(std::string("\0\0", 2)), 0.0f); }

}  // namespace archive

namespace archive {

TEST(GeometryMemberLengths, EachMemberItsOwnSumInDirectoryOrder) {
  const std::string archive = testing_support::packed_archive({
      {"A.TRK", geometry_member({kUnitsPerMile / 2, kUnitsPerMile / 4})},
      {"B.TXT", geometry_member({kUnitsPerMile})},  // not geometry by name
      {"C.TRK", geometry_member({kUnitsPerMile})},
  });
  testing_support::MemorySource source(archive);
  const std::vector<MemberLength> lengths = geometry_member_lengths(source);
  ASSERT_EQ(lengths.size(), 2u);
  EXPECT_EQ(lengths[0].entry, 0u);
  EXPECT_EQ(lengths[0].miles, 0.75f);
  EXPECT_EQ(lengths[1].entry, 2u);
  EXPECT_EQ(lengths[1].miles, 1.0f);
  EXPECT_EQ(sum_of(archive), 1.75f);
}

TEST(GeometryMemberLengths, OneBudgetForEveryMemberOfAHostileArchive) {
  // 2000 entries naming one member that claims 2^31 - 1 sections, all
  // its records in one place, in a sparse 4 GiB file.
  constexpr std::uint16_t kEntries = 2000;
  const std::uint32_t member = entry_position(kEntries);
  const std::string head = testing_support::raw_archive(
                               kEntries, std::vector<testing_support::RawEntry>(kEntries, {"T.TRK", 0, member})) +
                           with_section_count(std::string(68, '\0'), INT32_MAX);
  CountingSource archive(std::uint64_t(1) << 32,
                         [&head](std::uint64_t at) { return at < head.size() ? std::uint8_t(head[at]) : std::uint8_t(0); });
  const std::vector<MemberLength> lengths = geometry_member_lengths(archive);
  EXPECT_LE(archive.bytes_read, kTrackLengthReadBudget);
  EXPECT_LT(lengths.size(), std::size_t(kEntries));
}

TEST(GeometryFileLength, AMemberOnItsOwnStartsAtItsFirstByte) {
  testing_support::MemorySource member(geometry_member({kUnitsPerMile, kUnitsPerMile / 2}));
  EXPECT_EQ(geometry_file_length(member), 1.5f);
  testing_support::MemorySource cut(geometry_member({kUnitsPerMile}).substr(0, 60));
  EXPECT_EQ(geometry_file_length(cut), 0.0f);
}

}  // namespace archive
