#include "archive/format.h"

#include <gtest/gtest.h>

#include "archive/writer.h"
#include "archive_bytes.h"

namespace archive {

// A.TRK (100 bytes) and B.TXT (50 bytes) make an archive of 206 bytes:
// the directory, then A at 56..155 and B at 156..205.
TEST(ArchiveFormat, WorkedExampleOfTwoMembersIn206Bytes) {
  const std::string a(100, 'a'), b(50, 'b');
  const std::uint8_t expected[] = {
      0x02, 0x00,
      0x05, 0x00, 0x64, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
      'A', '.', 'T', 'R', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0x38, 0x00, 0x00, 0x00,
      0x05, 0x00, 0x32, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,
      'B', '.', 'T', 'X', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0x9C, 0x00, 0x00, 0x00,
  };
  testing_support::MemorySink written;
  ASSERT_TRUE(Layout::plan({{"B.TXT", 50, FromBytes{b}}, {"A.TRK", 100, FromBytes{a}}})->write(written));
  EXPECT_EQ(written.bytes, std::string(std::begin(expected), std::end(expected)) + a + b);

  std::string file = testing_support::packed_archive({{"A.TRK", a}, {"B.TXT", b}});
  ASSERT_EQ(file.size(), 206u);
  EXPECT_EQ(file, written.bytes);

  // Read back entry by entry at the stated positions, whatever a visitor
  // reads in between.
  testing_support::MemorySource source(file);
  std::vector<std::string> members;
  ASSERT_TRUE(read_directory(source, {}, [&](const ArchiveEntry& entry) {
    std::string bytes(entry.size, '\0');
    source.seek(entry.offset);
    EXPECT_EQ(*source.read(bytes.data(), bytes.size()), bytes.size());
    members.push_back(entry.name + "=" + bytes);
    return base::Status();
  }));
  EXPECT_EQ(members, (std::vector<std::string>{"A.TRK=" + a, "B.TXT=" + b}));
}

// The two readers differ in two ways: how entry_count is taken, and
// whether a file too short for its directory is an error or the end of the
// walk. Members may reach past the end under either.
TEST(ArchiveFormat, DirectoryRules) {
  const std::string two = testing_support::packed_archive({{"A.TRK", "a"}, {"B.TXT", "b"}});
  const std::string cut = two.substr(0, 2 + 27 + 10);
  const std::string one_byte_short = two.substr(0, 2 + 2 * 27 - 1);
  const std::string directory_only = two.substr(0, 2 + 2 * 27);
  std::string high = two;
  high[1] = '\x80';  // entry_count 32770
  const DirectoryRules unpacking{};
  const DirectoryRules walking{.count_is_signed = false, .short_read_fails = false};
  const std::string no_archive = "not a track archive: the file ends inside its directory";
  const struct {
    const char* what;
    std::string bytes;
    DirectoryRules rules;
    int visited;
    std::string error = "";  // none when empty
  } cases[] = {
      {"whole, unpacking", two, unpacking, 2},
      {"cut, unpacking", cut, unpacking, 0, no_archive},
      {"cut, walking", cut, walking, 1},
      {"one byte short of the directory, unpacking", one_byte_short, unpacking, 0, no_archive},
      {"members wholly past the end, unpacking", directory_only, unpacking, 2},
      {"too short for entry_count, unpacking", "\x01", unpacking, 0, no_archive},
      {"too short for entry_count, walking", "\x01", walking, 0},
      {"text, unpacking", "hello\r\nworld\r\n", unpacking, 0, no_archive},
      {"entry_count from 32768, unpacking", high, unpacking, 0},
      {"entry_count from 32768, walking", high, walking, 2},
  };
  for (const auto& c : cases) {
    testing_support::MemorySource source(c.bytes);
    int visited = 0;
    base::Status read = read_directory(source, c.rules, [&](const ArchiveEntry&) {
      ++visited;
      return base::Status();
    });
    EXPECT_EQ(read ? "" : read.error().message(), c.error) << c.what;
    EXPECT_EQ(visited, c.visited) << c.what;
  }
}

namespace {

// A one-byte member of kind 5 at offset 7, under the name.
ArchiveEntry entry_named(std::string name) {
  return {.kind = 5, .size = 1, .alt_size = 1, .name = std::move(name), .offset = 7};
}

}  // namespace

// An entry whose name would not fit its field is refused, not cut.
TEST(ArchiveFormat, EntryWithALongerNameIsRefused) {
  EXPECT_TRUE(encode_entry(entry_named("ABCDEFGH.TRK")));
  const base::Result<EntryBytes> refused = encode_entry(entry_named("ABCDEFGHI.TRK"));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "file name \"ABCDEFGHI.TRK\" is longer than 12 characters");
  EXPECT_EQ(refused.error().kind, base::Failure::not_a_name);
}

TEST(ArchiveFormat, NameStopsAtNulAndNeverPassesItsField) {
  EntryBytes bytes{};
  for (std::size_t i = 0; i < kNameFieldSize; ++i) bytes[kNameField + i] = 'X';
  put_u32(&bytes[kOffsetField], 0xFFFFFFFFu);
  ArchiveEntry entry = decode_entry(bytes);
  EXPECT_EQ(entry.name, std::string(13, 'X'));
  EXPECT_EQ(entry.offset, 0xFFFFFFFFu);

  bytes[kNameField + 2] = 0;
  EXPECT_EQ(decode_entry(bytes).name, "XX");
}

TEST(ArchiveFormat, TwelveCharacterNameFillsTheFieldWithItsNul) {
  EntryBytes bytes = *encode_entry(entry_named("ABCDEFGH.TRK"));
  EXPECT_EQ(bytes[kNameField + 11], 'K');
  EXPECT_EQ(bytes[kNameField + 12], 0);
  EXPECT_EQ(decode_entry(bytes).name, "ABCDEFGH.TRK");
}

}  // namespace archive
