/*
 * Builds archives and geometry members as byte strings and serves bytes through a source with a
 * read position. geometry_member writes its numbers with put_le32, and track_archive puts a
 * directory made from names and sizes in front of the members' bytes.
 */
#include "track_archive.h"

#include <algorithm>
#include <cstring>

#include "archive/archive_format.h"

namespace testing_support {

namespace {

constexpr std::int32_t kItemCount = 2;
constexpr std::int32_t kExtraSize = 5;
constexpr std::size_t kHeaderSize = 68;
constexpr std::size_t kRecordSize = 52;

}  // namespace

std::size_t MemorySource::read(void* buffer, std::size_t n) {
  if (at_ >= bytes_.size()) return 0;
  std::size_t take = std::min<std::uint64_t>(n, bytes_.size() - at_);
  std::memcpy(buffer, bytes_.data() + at_, take);
  at_ += take;
  return take;
}

bool MemorySource::seek(std::uint64_t position) {
  // Any position is accepted; one at or past the end makes the next read return 0.
  at_ = position;
  return true;
}

void put_le32(std::string& bytes, std::size_t position, std::uint32_t value) {
  if (bytes.size() < position + 4) bytes.resize(position + 4, '\0');
  archive::put_u32(reinterpret_cast<std::uint8_t*>(&bytes[position]), value);
}

std::string geometry_member(const std::vector<std::int32_t>& section_lengths) {
  const std::size_t count = section_lengths.size();
  std::string member(kHeaderSize, '\x11');  // the fields the walk does not read
  put_le32(member, 12, std::uint32_t(kItemCount));
  put_le32(member, 16, std::uint32_t(count));
  put_le32(member, 20, std::uint32_t(kExtraSize));
  // Offsets count from the start of the records. Three sections get 104, 52 and 0, so section 0 is
  // stored last.
  for (std::size_t j = 0; j < count; ++j) put_le32(member, kHeaderSize + 4 * j, std::uint32_t((count - 1 - j) * kRecordSize));
  member.append(32 * kItemCount * count + kExtraSize, '\xEE');
  const std::size_t records = member.size();
  member.append(count * kRecordSize, '\x22');
  // Each length goes 8 bytes into the record its offset names: of three, section 0 lands at
  // records + 104 + 8.
  for (std::size_t j = 0; j < count; ++j)
    put_le32(member, records + (count - 1 - j) * kRecordSize + 8, std::uint32_t(section_lengths[j]));
  return member;
}

std::string track_archive(const std::vector<ArchiveMember>& members) {
  std::vector<archive::MemberSpec> specs;
  for (const ArchiveMember& m : members) specs.push_back({m.name, std::uint32_t(m.bytes.size())});
  std::vector<std::uint8_t> directory = archive::build_directory(specs);
  std::string bytes(directory.begin(), directory.end());
  // The bytes follow in the order in which the directory was given their sizes.
  for (const ArchiveMember& m : members) bytes += m.bytes;
  return bytes;
}

}  // namespace testing_support
