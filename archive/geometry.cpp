#include "archive/geometry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "archive/format.h"
#include "dos/names.h"

namespace archive {

namespace {

constexpr std::uint32_t kHeaderSize = 68;
constexpr std::uint32_t kTableEntrySize = 4;
constexpr std::uint32_t kItemSize = 32;  // per item and section, before the records
constexpr std::size_t kSectionRecordSize = 52;
// Where the fields the walk uses start, in the header and in a record.
constexpr std::size_t kItemCountField = 12;
constexpr std::size_t kSectionCountField = 16;
constexpr std::size_t kExtraSizeField = 20;
constexpr std::size_t kSectionLengthField = 8;
// The double nearest to 1/31132230: section lengths count such fractions of a mile.
constexpr double kMilesPerLengthUnit = 3.212105268398698e-8;
// Blocks this large go past the file's own buffer straight into the walk's.
constexpr std::size_t kBlockSize = 64 * 1024;
// Enough for the directory, an offset table and the records of a real
// track's geometry (a few hundred KB) in any order.
constexpr std::size_t kBlocksKept = 8;

std::int32_t get_i32(const std::uint8_t* p) { return static_cast<std::int32_t>(get_u32(p)); }

// The three fields of a geometry member's 68-byte header that the walk uses.
struct TrackGeometryHeader {
  std::int32_t item_count = 0;
  std::int32_t section_count = 0;
  std::int32_t extra_size = 0;
};

TrackGeometryHeader decode_header(const std::uint8_t* bytes) {
  return {get_i32(bytes + kItemCountField), get_i32(bytes + kSectionCountField), get_i32(bytes + kExtraSizeField)};
}

// The one field of a 52-byte section record that the walk uses.
struct SectionRecord {
  std::int32_t section_length = 0;
};

SectionRecord decode_record(const std::uint8_t* bytes) { return {get_i32(bytes + kSectionLengthField)}; }

// The archive read in aligned blocks, the few used last kept in memory,
// so that the directory, an offset table and the records far from it
// never push each other out. The walk is charged for every byte it takes
// and for every byte read into a block: the first bounds the sections it
// sums, the second the reading done for them. A read past the budget, or
// one the archive fails, comes up short, which ends the walk.
class BlockCache final : public base::ByteSource {
 public:
  explicit BlockCache(base::ByteSource& archive) : archive_(archive) {}

  void seek(std::uint64_t position) override { position_ = position; }

  base::Result<std::size_t> read(void* buffer, std::size_t n) override {
    if (budget_ < n) return std::size_t(0);
    budget_ -= n;
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < n) {
      const Block& block = held(position_ / kBlockSize);
      const std::size_t within = std::size_t(position_ % kBlockSize);
      if (block.length <= within) break;
      const std::size_t take = std::min(n - done, block.length - within);
      std::copy_n(block.bytes.data() + within, take, out + done);
      position_ += take;
      done += take;
    }
    return done;
  }

 private:
  struct Block {
    std::uint64_t index = UINT64_MAX;
    std::size_t length = 0;
    std::uint64_t last_use = 0;
    std::vector<std::uint8_t> bytes;
  };

  // Block `index` of the archive, read in place of the one used longest ago
  // unless it is held; shorter where the archive or the budget ends.
  const Block& held(std::uint64_t index) {
    ++uses_;
    Block* oldest = &blocks_[0];
    for (Block& block : blocks_) {
      if (block.index == index) {
        block.last_use = uses_;
        return block;
      }
      if (block.last_use < oldest->last_use) oldest = &block;
    }
    Block& block = *oldest;
    block.index = index;
    block.last_use = uses_;
    block.bytes.resize(kBlockSize);
    const std::size_t wanted = std::size_t(std::min<std::uint64_t>(kBlockSize, budget_));
    archive_.seek(index * kBlockSize);
    base::Result<std::size_t> got = archive_.read(block.bytes.data(), wanted);
    block.length = got ? *got : 0;
    budget_ -= block.length;
    return block;
  }

  base::ByteSource& archive_;
  std::uint64_t position_ = 0;
  std::uint64_t budget_ = kTrackLengthReadBudget;
  std::array<Block, kBlocksKept> blocks_;
  std::uint64_t uses_ = 0;
};

// The n bytes at a position; false when they do not all come.
bool read_whole(BlockCache& archive, std::uint32_t position, std::uint8_t* bytes, std::size_t n) {
  return read_at(archive, position, bytes, n).found();
}

// One walk of an archive: what it has read, and the running sum.
struct Walk {
  BlockCache archive;
  float sum = 0;
};

// Adds the member's sections to the sum and to the member's own; false
// when a read came up short or the budget is spent.
// Positions are 32-bit and wrap, the stored signed fields taken modulo 2^32.
bool add_member_sections(Walk& walk, std::uint32_t offset, float& own) {
  std::uint8_t header_bytes[kHeaderSize];
  if (!read_whole(walk.archive, offset, header_bytes, kHeaderSize)) return false;
  const TrackGeometryHeader header = decode_header(header_bytes);
  const std::uint32_t table = offset + kHeaderSize;
  const std::uint32_t records =
      table + (kItemSize * std::uint32_t(header.item_count) + kTableEntrySize) * std::uint32_t(header.section_count) +
      std::uint32_t(header.extra_size);
  for (std::int32_t j = 0; j < header.section_count; ++j) {
    std::uint8_t entry[kTableEntrySize];
    if (!read_whole(walk.archive, table + kTableEntrySize * std::uint32_t(j), entry, kTableEntrySize)) return false;
    std::uint8_t record_bytes[kSectionRecordSize];
    if (!read_whole(walk.archive, records + get_u32(entry), record_bytes, kSectionRecordSize)) return false;
    const SectionRecord record = decode_record(record_bytes);
    const double miles = double(record.section_length) * kMilesPerLengthUnit;
    walk.sum = static_cast<float>(double(walk.sum) + miles);
    own = static_cast<float>(double(own) + miles);
  }
  return true;
}

}  // namespace

bool is_track_geometry_name(std::string_view member_name) {
  const std::size_t mark = dos::to_lower_ascii(member_name).find(".trk");
  return mark != std::string::npos && mark >= 1;
}

std::optional<std::int32_t> section_count(base::ByteSource& archive, std::uint32_t member_offset) {
  std::uint8_t count[4];
  if (!read_at(archive, member_offset + kSectionCountField, count, sizeof count).found()) return std::nullopt;
  return get_i32(count);
}

namespace {

// The walk of every geometry member in directory order, each member's own
// sum handed to `member` with its entry's place; the sum of them all.
float walk_geometry(base::ByteSource& archive, const std::function<void(std::size_t, float)>& member) {
  Walk walk{BlockCache(archive)};
  // entry_count is unsigned here, and a short read ends the sum.
  const DirectoryRules rules{.count_is_signed = false, .short_read_fails = false};
  std::size_t k = 0;
  (void)read_directory(walk.archive, rules, [&](const ArchiveEntry& entry) -> base::Status {
    const std::size_t place = k++;
    if (!is_track_geometry_name(entry.name)) return {};
    float own = 0;
    const bool whole = add_member_sections(walk, entry.offset, own);
    if (member) member(place, own);
    if (!whole) return base::Error{"the walk ends here", ""};
    return {};
  });
  return walk.sum;
}

}  // namespace

float archive_track_length(base::ByteSource& archive) { return walk_geometry(archive, {}); }

std::vector<MemberLength> geometry_member_lengths(base::ByteSource& archive) {
  std::vector<MemberLength> lengths;
  (void)walk_geometry(archive, [&](std::size_t entry, float miles) { lengths.push_back({entry, miles}); });
  return lengths;
}

float geometry_file_length(base::ByteSource& member) {
  Walk walk{BlockCache(member)};
  float own = 0;
  (void)add_member_sections(walk, 0, own);
  return own;
}

}  // namespace archive
