// The track length when the game's executable is absent: re-derived from
// the track itself where possible.
#pragma once

#include <string_view>

#include "base/stream.h"

namespace lapledger {

// The length (thousandths of a mile) to compute the speeds from, given a
// positive length as read: the archive's sum of sections when it is
// positive, then the built-in table's length, which wins when it knows the
// track. Without an archive (none, or one that cannot be opened) only the
// table is consulted. The caller applies it only while the game's
// executable is absent.
float rederive_track_length(float length, base::ByteSource* archive, std::string_view track_name);

}  // namespace lapledger
