// The length of a track as its archive gives it: the sum of the section
// lengths of every track geometry member, in miles.
#pragma once

#include <string_view>

#include "host/stream.h"

namespace report {

// A member holds track geometry when its lower-cased name contains ".trk"
// and that first occurrence does not start the name.
bool is_track_geometry_name(std::string_view member_name);

// The sum over the archive's bytes, as a 32-bit float rounded after every
// section. The walk ends at the first read that comes up short and returns
// the sum so far, so a damaged or hostile archive still gives a number.
float archive_track_length(host::ByteSource& archive);

// The same for an archive file; -1 when it cannot be opened.
float archive_track_length(std::string_view dos_path);

}  // namespace report
