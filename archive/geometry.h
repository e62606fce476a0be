// The length of a track as its archive gives it: the sum of the section
// lengths of every track geometry member, in miles.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/stream.h"

namespace archive {

// A member holds track geometry when its lower-cased name contains ".trk"
// and that first occurrence does not start the name.
bool is_track_geometry_name(std::string_view member_name);

// The walk's budget: every byte it takes from the archive and every byte
// it reads into its blocks count against it. Far more than a real track's
// geometry (a few hundred KB) needs, read again by every entry naming it.
constexpr std::uint64_t kTrackLengthReadBudget = 64u << 20;

// The sum over the archive's bytes, as a 32-bit float rounded after every
// section. The walk reads the archive in blocks and ends at the first read
// that comes up short or would pass the budget, and returns the sum so
// far: a damaged or hostile archive still gives a number, in bounded time
// and memory. Within the budget every section of every entry counts,
// entries that name the same member included.
float archive_track_length(base::ByteSource& archive);

// One geometry member's own sum, in miles, and its entry's place in the
// directory.
struct MemberLength {
  std::size_t entry = 0;
  float miles = 0;
};

// Each geometry member's own sum, in directory order, from the same walk
// under the same budget: a member the walk did not reach is not listed,
// and the one it ended in gives the sections read before.
std::vector<MemberLength> geometry_member_lengths(base::ByteSource& archive);

// The sum of a geometry member held as a file of its own (a track's loose
// geometry): the member starts at position 0, and the walk has the same
// budget.
float geometry_file_length(base::ByteSource& member);

// The section_count the header of the geometry member at this offset
// stores; none when the header is cut short or cannot be read.
std::optional<std::int32_t> section_count(base::ByteSource& archive, std::uint32_t member_offset);

}  // namespace archive
