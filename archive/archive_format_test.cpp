/*
 * Holds the directory's byte layout against bytes written out by hand, and tries names at the
 * limits of their 13-byte field. Building, packing and reading back are checked on the same two
 * members, so both directions must agree on every offset.
 */
#include "archive/archive_format.h"

#include <gtest/gtest.h>

#include "archive_bytes.h"

namespace archive {

// A folder listed as A.TRK (100 bytes) then B.TXT (50 bytes) packs into 206
// bytes: the directory, then A at 56..155 and B at 156..205.
TEST(ArchiveFormat, WorkedExampleOfTwoMembersIn206Bytes) {
  const std::string a(100, 'a'), b(50, 'b');
  std::vector<std::uint8_t> dir = build_directory({{"A.TRK", 100}, {"B.TXT", 50}});
  const std::uint8_t expected[] = {
      0x02, 0x00,
      0x05, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
      'A', '.', 'T', 'R', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0x00, 0x00, 0x00,
      0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,
      'B', '.', 'T', 'X', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0x9C, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(dir, std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));

  std::string file = testing_support::packed_archive({{"A.TRK", a}, {"B.TXT", b}});
  ASSERT_EQ(file.size(), 206u);
  EXPECT_EQ(file, std::string(std::begin(expected), std::end(expected)) + a + b);

  // Read back entry by entry at the stated positions.
  testing_support::MemorySource source(file);
  std::uint16_t count = 0;
  ASSERT_TRUE(read_entry_count(source, count));
  EXPECT_EQ(count, 2);
  ArchiveEntry entry;
  // Entry 1 is read before entry 0, so neither read can lean on where the last one left the
  // source.
  ASSERT_TRUE(read_entry(source, 1, entry));
  EXPECT_EQ(entry.name, "B.TXT");
  EXPECT_EQ(file.substr(entry.offset, entry.size), b);
  ASSERT_TRUE(read_entry(source, 0, entry));
  EXPECT_EQ(entry.name, "A.TRK");
  EXPECT_EQ(file.substr(entry.offset, entry.size), a);
  // Entry 7 would take bytes 191 to 217; the file ends after byte 205, so only 15 of its 27 bytes
  // exist.
  EXPECT_FALSE(read_entry(source, 7, entry));  // past the end: a short read
}

TEST(ArchiveFormat, NameStopsAtNulAndNeverPassesItsField) {
  EntryBytes bytes{};
  for (std::size_t i = 0; i < kNameFieldSize; ++i) bytes[10 + i] = 'X';
  // The offset right behind the name holds no zero byte, so a decoder that ran past the field
  // would return more than 13 characters.
  put_u32(&bytes[23], 0xFFFFFFFFu);
  ArchiveEntry entry = decode_entry(bytes);
  EXPECT_EQ(entry.name, std::string(13, 'X'));
  EXPECT_EQ(entry.offset, 0xFFFFFFFFu);

  // Byte 12 is the name's third character; the X's after it must be ignored.
  bytes[12] = 0;
  EXPECT_EQ(decode_entry(bytes).name, "XX");
}

TEST(ArchiveFormat, TwelveCharacterNameFillsTheFieldWithItsNul) {
  EntryBytes bytes = encode_entry({5, 1, 1, "ABCDEFGH.TRK", 7});
  EXPECT_EQ(bytes[10 + 11], 'K');
  EXPECT_EQ(bytes[10 + 12], 0);
  EXPECT_EQ(decode_entry(bytes).name, "ABCDEFGH.TRK");
}

}  // namespace archive
