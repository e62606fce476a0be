/*
 * Reads members that the archive cuts short, or does not reach at all, from a small archive in
 * memory.
 */
#include "archive/member_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "archive_bytes.h"

namespace archive {

namespace {

// Trims the string to the count that was read, so a short read shows as a shorter string.
std::string read_all(MemberBytes& member, std::uint64_t from, std::size_t n) {
  std::string bytes(n, '\0');
  member.seek(from);
  base::Result<std::size_t> got = member.read(bytes.data(), n);
  EXPECT_TRUE(got.ok());
  bytes.resize(got ? *got : 0);
  return bytes;
}

}  // namespace

TEST(MemberBytes, TheMembersBytesUpToTheEndOfTheArchive) {
  const std::string archive = "xxABCDEF";
  testing_support::MemorySource source(archive);
  ArchiveEntry entry;
  entry.offset = 4;
  entry.size = 6;  // two bytes past the end
  MemberBytes member(source, archive.size(), entry);
  EXPECT_EQ(member.size(), 6u);
  EXPECT_EQ(read_all(member, 0, 100), "CDEF");
  // Position 3 is archive byte 7, the last of 8, so one byte comes back for the two asked.
  EXPECT_EQ(read_all(member, 3, 2), "F");
  EXPECT_EQ(read_all(member, 1, 2), "DE");
  // Position 6 equals the member's size, so nothing is read.
  EXPECT_EQ(read_all(member, 6, 1), "");
  entry.offset = 0xFFFFFFF0u;  // wholly past the end
  MemberBytes beyond(source, archive.size(), entry);
  EXPECT_EQ(read_all(beyond, 0, 3), "");
}

}  // namespace archive
