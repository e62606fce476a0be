// The length of a track as its archive gives it: the sum of the section
// lengths of every track geometry member, in miles.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/stream.h"

namespace report {

// A member holds track geometry when its lower-cased name contains ".trk"
// and that first occurrence does not start the name.
bool is_track_geometry_name(std::string_view member_name);

// The sum over the archive's bytes, as a 32-bit float rounded after every
// section. The walk ends at the first read that comes up short, or once it
// has read archive_size / 4 sections (more than the offset tables of
// members that do not overlap can hold), and returns the sum so far: a
// damaged or hostile archive still gives a number, in time that grows only
// with its size.
float archive_track_length(host::ByteSource& archive, std::uint64_t archive_size);

// The same for an archive file; -1 when it cannot be opened.
float archive_track_length(std::string_view dos_path);

}  // namespace report
