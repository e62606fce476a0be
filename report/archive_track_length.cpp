#include "report/archive_track_length.h"

#include <cstdint>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/names.h"

namespace report {

namespace {

constexpr std::uint32_t kHeaderSize = 68;
constexpr std::uint32_t kTableEntrySize = 4;
constexpr std::uint32_t kItemSize = 32;  // per item and section, before the records
constexpr std::size_t kSectionRecordSize = 52;
// The double nearest to 1/31132230: section lengths count such fractions of a mile.
constexpr double kMilesPerLengthUnit = 3.212105268398698e-8;

std::int32_t get_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(archive::get_u32(p)); }

// The three fields of a geometry member's 68-byte header that the walk uses.
struct TrackGeometryHeader {
  std::int32_t item_count = 0;
  std::int32_t section_count = 0;
  std::int32_t extra_size = 0;
};

TrackGeometryHeader decode_header(const std::uint8_t* bytes) {
  return {get_i32(bytes + 12), get_i32(bytes + 16), get_i32(bytes + 20)};
}

// The one field of a 52-byte section record that the walk uses.
struct SectionRecord {
  std::int32_t section_length = 0;
};

SectionRecord decode_record(const std::uint8_t* bytes) { return {get_i32(bytes + 8)}; }

// Reads that fail end the walk as reads that come up short do.
bool read_whole(host::ByteSource& archive, std::uint32_t position, std::uint8_t* bytes, std::size_t n) {
  host::Result<bool> read = archive::read_at(archive, position, bytes, n);
  return read && *read;
}

// One walk of an archive: the running sum, and how many more sections it
// may read.
struct Walk {
  host::ByteSource& archive;
  std::uint64_t sections_left;
  float sum = 0;
};

// Adds the member's sections to the sum; false when a read came up short
// or the walk has read all the sections it may.
// Positions are 32-bit and wrap, the stored signed fields taken modulo 2^32.
bool add_member_sections(Walk& walk, std::uint32_t offset) {
  host::ByteSource& archive = walk.archive;
  std::uint8_t header_bytes[kHeaderSize];
  if (!read_whole(archive, offset, header_bytes, kHeaderSize)) return false;
  const TrackGeometryHeader header = decode_header(header_bytes);
  const std::uint32_t table = offset + kHeaderSize;
  const std::uint32_t records = table +
                                (kItemSize * std::uint32_t(header.item_count) + kTableEntrySize) *
                                    std::uint32_t(header.section_count) +
                                std::uint32_t(header.extra_size);
  for (std::int32_t j = 0; j < header.section_count; ++j) {
    if (walk.sections_left == 0) return false;
    --walk.sections_left;
    std::uint8_t entry[kTableEntrySize];
    if (!read_whole(archive, table + kTableEntrySize * std::uint32_t(j), entry, kTableEntrySize)) return false;
    std::uint8_t record_bytes[kSectionRecordSize];
    if (!read_whole(archive, records + archive::get_u32(entry), record_bytes, kSectionRecordSize)) return false;
    const SectionRecord record = decode_record(record_bytes);
    walk.sum = static_cast<float>(double(walk.sum) + double(record.section_length) * kMilesPerLengthUnit);
  }
  return true;
}

}  // namespace

bool is_track_geometry_name(std::string_view member_name) {
  const std::size_t mark = host::to_lower_ascii(member_name).find(".trk");
  return mark != std::string::npos && mark >= 1;
}

float archive_track_length(host::ByteSource& archive, std::uint64_t archive_size) {
  // Sound members do not overlap, so all their offset tables together fit
  // in the archive, four bytes a section. Entries that name the same bytes
  // again and again would otherwise read them once per entry.
  Walk walk{archive, archive_size / kTableEntrySize};
  // entry_count is unsigned here, and a short read ends the sum.
  const archive::DirectoryRules rules{.count_is_signed = false, .short_read_fails = false};
  (void)archive::read_directory(archive, rules, [&](const archive::ArchiveEntry& entry) -> host::Status {
    if (is_track_geometry_name(entry.name) && !add_member_sections(walk, entry.offset))
      return host::Error{"the walk ends here", ""};
    return {};
  });
  return walk.sum;
}

float archive_track_length(std::string_view dos_path) {
  host::InputFile file;
  if (!file.open(dos_path)) return -1.0f;
  host::Result<std::uint64_t> size = file.size();
  return archive_track_length(file, size ? *size : 0);
}

}  // namespace report
