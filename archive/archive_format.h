// The track archive container (.dat): a little-endian 16-bit entry_count,
// then entry_count 27-byte ArchiveEntry records back to back, then the
// members' bytes. This library knows the format, not files: it reads and
// writes through base::ByteSource and base::ByteSink.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stream.h"

namespace archive {

// entry_count is the file's first two bytes; the directory follows.
constexpr std::uint32_t kDirectoryStart = 2;
constexpr std::size_t kEntrySize = 27;
// Where each field starts within a directory entry.
constexpr std::size_t kKindField = 0;
constexpr std::size_t kSizeField = 2;
constexpr std::size_t kAltSizeField = 6;
constexpr std::size_t kNameField = 10;
constexpr std::size_t kOffsetField = 23;
constexpr std::size_t kNameFieldSize = 13;
constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;  // and its NUL
constexpr std::uint16_t kWrittenKind = 5;
// The directory is built in one block below 64 KiB: 27 x 2427 = 65,529.
constexpr std::size_t kMaxMembers = 2427;
// Offsets and sizes are 32 bits: no archive may pass this many bytes.
constexpr std::uint64_t kLargestArchive = 0xFFFFFFFFu;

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
// The rest of the name field is filled with NULs; a name longer than
// kMaxNameLength characters cannot be stored and is refused.
base::Result<EntryBytes> encode_entry(const ArchiveEntry& entry);

// File position of directory entry k, in 32-bit arithmetic.
constexpr std::uint32_t entry_position(std::uint32_t k) { return kDirectoryStart + std::uint32_t(kEntrySize) * k; }

// Reads exactly n bytes at a position: true when they all came, false
// when fewer did (how a short or damaged archive shows itself), an Error
// when the source could not be read.
base::Result<bool> read_at(base::ByteSource& source, std::uint32_t position, std::uint8_t* bytes, std::size_t n);

// The two ways readers take a directory.
struct DirectoryRules {
  // entry_count as a signed 16-bit value, so that a stored value from
  // 32768 up lists no members (the unpacker); else unsigned.
  bool count_is_signed = true;
  // A file too short for the directory it claims is refused, before any
  // entry is visited, as "not a track archive", and a read that comes up
  // short later is an error; else either quietly ends the walk.
  bool short_read_fails = true;
};

// Calls `visit` for each directory entry in order, each read at its stated
// position, so a visitor may read members in between. A visitor's Error
// ends the walk and is returned, as is a failure to read.
base::Status read_directory(base::ByteSource& source, DirectoryRules rules,
                            const std::function<base::Status(const ArchiveEntry&)>& visit);

// A member of an archive to be written: its name and length, in directory
// order. The length is taken in 64 bits, so that a file past 4 GiB is
// refused rather than wrapped into one that seems to fit.
struct MemberToPack {
  std::string name;
  std::uint64_t size = 0;
};

// entry_count and the directory for these members, laid out as the writer
// lays them out: kind 5, alt_size = size, the first member right after the
// directory and each next one right after the one before. Refused, rather
// than cut short, when the format cannot hold them: more than kMaxMembers
// members, an archive that would pass kLargestArchive bytes (its offsets
// would wrap), or a name longer than 12 characters. This is the one place
// that holds a set of members against the format's limits.
base::Result<std::vector<std::uint8_t>> build_directory(const std::vector<MemberToPack>& members);

// The size of the archive that holds members of these sizes.
std::uint64_t archive_size(std::size_t member_count, std::uint64_t member_bytes);

}  // namespace archive
