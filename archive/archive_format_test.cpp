#include "archive/archive_format.h"

#include <gtest/gtest.h>

namespace archive {

TEST(ArchiveFormat, DirectoryOfTheTwoMemberExample) {
  std::vector<std::uint8_t> dir = build_directory({{"A.TRK", 100}, {"B.TXT", 50}});
  const std::uint8_t expected[] = {
      0x02, 0x00,
      0x05, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
      'A', '.', 'T', 'R', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0x00, 0x00, 0x00,
      0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,
      'B', '.', 'T', 'X', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0x9C, 0x00, 0x00, 0x00,
  };
  EXPECT_EQ(dir, std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
}

TEST(ArchiveFormat, NameStopsAtNulAndNeverPassesItsField) {
  EntryBytes bytes{};
  for (std::size_t i = 0; i < kNameFieldSize; ++i) bytes[10 + i] = 'X';
  put_u32(&bytes[23], 0xFFFFFFFFu);
  ArchiveEntry entry = decode_entry(bytes);
  EXPECT_EQ(entry.name, std::string(13, 'X'));
  EXPECT_EQ(entry.offset, 0xFFFFFFFFu);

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
