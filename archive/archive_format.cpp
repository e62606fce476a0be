/*
 * Converts directory records between their 27 bytes and ArchiveEntry, and reads them from a source
 * by position. Each read seeks for itself, so entries can be taken in any order. build_directory
 * works out offsets from the sizes alone, so the members' bytes must follow the block in the same
 * order with nothing between them.
 */
#include "archive/archive_format.h"

#include <cstring>

namespace archive {

ArchiveEntry decode_entry(const EntryBytes& bytes) {
  ArchiveEntry entry;
  entry.kind = get_u16(&bytes[0]);
  entry.size = get_u32(&bytes[2]);
  entry.alt_size = get_u32(&bytes[6]);
  const char* name = reinterpret_cast<const char*>(&bytes[10]);
  entry.name.assign(name, strnlen(name, kNameFieldSize));
  entry.offset = get_u32(&bytes[23]);
  return entry;
}

EntryBytes encode_entry(const ArchiveEntry& entry) {
  EntryBytes bytes{};
  put_u16(&bytes[0], entry.kind);
  put_u32(&bytes[2], entry.size);
  put_u32(&bytes[6], entry.alt_size);
  // At most 12 characters are copied into the zeroed record, so the field's thirteenth byte stays
  // NUL.
  std::memcpy(&bytes[10], entry.name.data(), std::min(entry.name.size(), kMaxNameLength));
  put_u32(&bytes[23], entry.offset);
  return bytes;
}

bool read_at(host::ByteSource& source, std::uint32_t position, std::uint8_t* bytes, std::size_t n) {
  return source.seek(position) && source.read(bytes, n) == n;
}

bool read_entry_count(host::ByteSource& source, std::uint16_t& count) {
  std::uint8_t bytes[2];
  if (!read_at(source, 0, bytes, 2)) return false;
  count = get_u16(bytes);
  return true;
}

bool read_entry(host::ByteSource& source, std::uint32_t k, ArchiveEntry& entry) {
  EntryBytes bytes;
  if (!read_at(source, entry_position(k), bytes.data(), kEntrySize)) return false;
  entry = decode_entry(bytes);
  return true;
}

std::vector<std::uint8_t> build_directory(const std::vector<MemberSpec>& members) {
  std::vector<std::uint8_t> block(entry_position(std::uint32_t(members.size())));
  put_u16(block.data(), std::uint16_t(members.size()));
  // The first member starts where the directory ends: with three members, at 2 + 27 * 3 = 83. Each
  // size then moves the next offset on.
  std::uint32_t offset = entry_position(std::uint32_t(members.size()));
  for (std::size_t k = 0; k < members.size(); ++k) {
    ArchiveEntry entry{kWrittenKind, members[k].size, members[k].size, members[k].name, offset};
    EntryBytes bytes = encode_entry(entry);
    std::memcpy(&block[entry_position(std::uint32_t(k))], bytes.data(), kEntrySize);
    offset += members[k].size;
  }
  return block;
}

}  // namespace archive
