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
constexpr std::uint16_t kWrittenKind = 5;

// The limits of what an archive can hold. Messages name them in these
// words, so that every refusal says the same.
constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;  // and its NUL
// The directory is built in one block below 64 KiB: 27 x 2427 = 65,529.
constexpr std::size_t kMaxMembers = 2427;
// Offsets and sizes are 32 bits: no archive may pass this many bytes.
constexpr std::uint64_t kLargestArchive = 0xFFFFFFFFu;
inline constexpr const char* kLargestArchiveWords = "4 GiB - 1 bytes";
// The name and member limits in the words of messages: "<n> characters",
// "<n>".
std::string name_limit_words();
std::string member_limit_words();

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
// kMaxNameLength characters cannot be stored and is refused (not_a_name).
base::Result<EntryBytes> encode_entry(const ArchiveEntry& entry);

// File position of directory entry k, in 32-bit arithmetic.
constexpr std::uint32_t entry_position(std::uint32_t k) { return kDirectoryStart + std::uint32_t(kEntrySize) * k; }

// Reads exactly n bytes at a position: found when they all came, absent
// when fewer did (how a short or damaged archive shows itself), failed
// when the source could not be read.
base::Found<> read_at(base::ByteSource& source, std::uint32_t position, std::uint8_t* bytes, std::size_t n);

// The two ways readers take a directory.
struct DirectoryRules {
  // entry_count as a signed 16-bit value, so that a stored value from
  // 32768 up lists no members (as a merge and extraction read it); else
  // unsigned (as the check reads it).
  bool count_is_signed = true;
  // A file too short for the directory it claims is refused, before any
  // entry is visited, as "not a track archive", and a read that comes up
  // short later is an error; else either quietly ends the walk. Members
  // are not looked at: whether each lies inside the file is the reader's
  // to ask (check_inside).
  bool short_read_fails = true;
};

using EntryVisitor = std::function<base::Status(const ArchiveEntry&)>;

// Calls `visit` for each directory entry in order, each read at its stated
// position, so a visitor may read members in between. A visitor's Error
// ends the walk and is returned, as is a failure to read.
base::Status read_directory(base::ByteSource& source, DirectoryRules rules, const EntryVisitor& visit);

// The walk of an archive whose members are taken out (the default rules):
// a failure of the archive itself, or any other failure of no kind of its
// own, is cannot_read; a visitor's failure of a kind stays as it is.
base::Status walk_members(base::ByteSource& source, const EntryVisitor& visit);

// How many of the member's bytes an archive of `archive_size` bytes does
// not hold: 0 when the member lies wholly inside it.
std::uint64_t bytes_missing(const ArchiveEntry& entry, std::uint64_t archive_size);

// What a member is whose last `missing` bytes lie past the end of its
// archive, as every program and the check tell it: "is cut short: 1673
// bytes of it lie past the end of the file".
std::string cut_short_words(std::uint64_t missing);

// Fails (cannot_read) a member that does not lie wholly inside its
// archive: member "SKY.3DO" is cut short: ... (cut_short_words). Such a
// member is never written, in part or padded.
base::Status check_inside(const ArchiveEntry& entry, std::uint64_t archive_size);

// The size of the archive that holds members of these sizes.
std::uint64_t archive_size(std::size_t member_count, std::uint64_t member_bytes);

}  // namespace archive
