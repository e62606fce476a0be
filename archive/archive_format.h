// The track archive container (.dat): a little-endian 16-bit entry_count,
// then entry_count 27-byte ArchiveEntry records back to back, then the
// members' bytes. This library knows the format, not files: it reads and
// writes through host::ByteSource and host::ByteSink.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/stream.h"

namespace archive {

constexpr std::size_t kEntrySize = 27;
constexpr std::size_t kNameFieldSize = 13;
constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;  // and its NUL
constexpr std::uint16_t kWrittenKind = 5;
// The directory is built in one block below 64 KiB: 27 x 2427 = 65,529.
constexpr std::size_t kMaxMembers = 2427;

struct ArchiveEntry {
  std::uint16_t kind = 0;
  std::uint32_t size = 0;
  std::uint32_t alt_size = 0;
  // Up to the first NUL of the 13-byte field, never past it.
  std::string name;
  std::uint32_t offset = 0;
};

using EntryBytes = std::array<std::uint8_t, kEntrySize>;

// Little-endian fields, byte by byte: entries put them at odd positions.
constexpr std::uint16_t get_u16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
constexpr std::uint32_t get_u32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
inline void put_u16(std::uint8_t* p, std::uint16_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
}
inline void put_u32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::uint8_t(v >> (8 * i));
}

ArchiveEntry decode_entry(const EntryBytes& bytes);
// The name must hold at most kMaxNameLength characters; the rest of the
// field is filled with NULs.
EntryBytes encode_entry(const ArchiveEntry& entry);

// File position of directory entry k, in 32-bit arithmetic.
constexpr std::uint32_t entry_position(std::uint32_t k) { return 2u + std::uint32_t(kEntrySize) * k; }

// Reads exactly n bytes at a position; false when the seek fails or fewer
// bytes come, which is how a short or damaged archive shows itself.
bool read_at(host::ByteSource& source, std::uint32_t position, std::uint8_t* bytes, std::size_t n);

// Reads entry_count at position 0; false when two bytes cannot be read.
bool read_entry_count(host::ByteSource& source, std::uint16_t& count);
// Reads entry k at its stated position; false on a short read.
bool read_entry(host::ByteSource& source, std::uint32_t k, ArchiveEntry& entry);

// A member to be written: its name and length, in directory order.
struct MemberSpec {
  std::string name;
  std::uint32_t size = 0;
};

// entry_count and the directory for these members, laid out as the writer
// lays them out: kind 5, alt_size = size, the first member right after the
// directory and each next one right after the one before.
std::vector<std::uint8_t> build_directory(const std::vector<MemberSpec>& members);

}  // namespace archive
