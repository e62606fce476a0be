/*
 * Translates the archive directory to and from bytes and walks it over a byte source. read_at
 * underlies the reading and keeps three outcomes apart: a source that failed, one that ended
 * early, and a full read. read_directory decides by its rules what an early end means and hands
 * each decoded entry to a visitor. The functions after it measure entries and whole archives
 * against a size in 64 bits.
 */
#include "archive/format.h"

#include <cstring>

namespace archive {

namespace {

constexpr const char* kNotATrackArchive = "not a track archive: the file ends inside its directory";

}  // namespace

std::string name_limit_words() { return std::to_string(kMaxNameLength) + " characters"; }
std::string member_limit_words() { return std::to_string(kMaxMembers); }

ArchiveEntry decode_entry(const EntryBytes& bytes) {
  ArchiveEntry entry;
  entry.kind = get_u16(&bytes[kKindField]);
  entry.size = get_u32(&bytes[kSizeField]);
  entry.alt_size = get_u32(&bytes[kAltSizeField]);
  const char* name = reinterpret_cast<const char*>(&bytes[kNameField]);
  // A name that comes out 13 characters long had no NUL in its field; lacks_nul in check.h relies
  // on that length.
  entry.name.assign(name, strnlen(name, kNameFieldSize));
  entry.offset = get_u32(&bytes[kOffsetField]);
  return entry;
}

base::Result<EntryBytes> encode_entry(const ArchiveEntry& entry) {
  // This must come before the copy below, which takes the whole name: 13 characters would leave no
  // NUL, and more would run into the offset field.
  if (entry.name.size() > kMaxNameLength)
    return base::Error{"file name \"" + entry.name + "\" is longer than " + name_limit_words(), "",
                       base::Failure::not_a_name};
  EntryBytes bytes{};
  put_u16(&bytes[kKindField], entry.kind);
  put_u32(&bytes[kSizeField], entry.size);
  put_u32(&bytes[kAltSizeField], entry.alt_size);
  std::memcpy(&bytes[kNameField], entry.name.data(), entry.name.size());
  put_u32(&bytes[kOffsetField], entry.offset);
  return bytes;
}

base::Found<> read_at(base::ByteSource& source, std::uint32_t position, std::uint8_t* bytes, std::size_t n) {
  source.seek(position);
  base::Result<std::size_t> got = source.read(bytes, n);
  if (!got) return got.error();
  if (*got != n) return base::absent;
  return base::present;
}

base::Status read_directory(base::ByteSource& source, DirectoryRules rules, const EntryVisitor& visit) {
  // Tells what a short read means under the rules.
  auto came_short = [&](const char* what) -> base::Status {
    if (rules.short_read_fails) return base::Error{what, ""};
    return {};
  };
  std::uint8_t count_bytes[2];
  base::Found<> read = read_at(source, 0, count_bytes, sizeof count_bytes);
  if (read.failed()) return read.error();
  if (read.absent()) return came_short(kNotATrackArchive);
  const std::uint16_t stored = get_u16(count_bytes);
  // As a signed value anything from 0x8000 up is negative, so such a count becomes 0 and the walk
  // visits nothing.
  const std::uint32_t count = rules.count_is_signed && stored >= 0x8000 ? 0 : stored;
  // A file too short for the directory it claims is no archive at all
  // (most often a text file, whose first two letters claim thousands of
  // entries): told so before any entry is visited, and so before any of
  // the odd names it would seem to hold.
  if (rules.short_read_fails && count > 0) {
    std::uint8_t last_byte;
    // One byte is enough to show that the whole directory is there: entry_position(count) is the
    // first position after it, so with two entries the byte tried is 55.
    read = read_at(source, entry_position(count) - 1, &last_byte, 1);
    if (read.failed()) return read.error();
    if (read.absent()) return came_short(kNotATrackArchive);
  }
  for (std::uint32_t k = 0; k < count; ++k) {
    EntryBytes bytes;
    read = read_at(source, entry_position(k), bytes.data(), kEntrySize);
    if (read.failed()) return read.error();
    // Only a file that shrinks while it is read gets here under the
    // strict rules.
    if (read.absent()) return came_short("directory ends early");
    if (base::Status visited = visit(decode_entry(bytes)); !visited) return visited;
  }
  return {};
}

base::Status walk_members(base::ByteSource& source, const EntryVisitor& visit) {
  base::Status walked = read_directory(source, {}, visit);
  // Only errors of the general kind are marked as failures to read, a visitor's among them; any
  // more specific kind passes through unchanged.
  if (!walked && walked.error().is(base::Failure::other)) return walked.error().as(base::Failure::cannot_read);
  return walked;
}

std::uint64_t bytes_missing(const ArchiveEntry& entry, std::uint64_t archive_size) {
  // An offset at or past the end holds nothing; subtracting there would wrap to a huge unsigned
  // number. In a 62-byte archive, a 4-byte member at 60 has 2 bytes held and 2 missing, and one at
  // 70 lacks all 4.
  const std::uint64_t held = entry.offset >= archive_size ? 0 : archive_size - entry.offset;
  return entry.size > held ? entry.size - held : 0;
}

std::string cut_short_words(std::uint64_t missing) {
  return "is cut short: " + std::to_string(missing) + (missing == 1 ? " byte of it lies" : " bytes of it lie") +
         " past the end of the file";
}

// An empty member passes wherever its offset points, because it has no bytes to miss.
base::Status check_inside(const ArchiveEntry& entry, std::uint64_t archive_size) {
  const std::uint64_t missing = bytes_missing(entry, archive_size);
  if (missing == 0) return {};
  return base::Error{"member \"" + entry.name + "\" " + cut_short_words(missing), "", base::Failure::cannot_read};
}

// The count is widened before it is multiplied, so the total can go past 32 bits and be compared
// with kLargestArchive.
std::uint64_t archive_size(std::size_t member_count, std::uint64_t member_bytes) {
  return kDirectoryStart + std::uint64_t(kEntrySize) * member_count + member_bytes;
}

}  // namespace archive
