// The palettes the game loads from a track (sunny.pcx for the race,
// map.pcx for the track selection screen): 256-colour PCX pictures, whose
// palette is the 768 bytes after the marker 12 at the end of the file.
#pragma once

#include <cstdint>
#include <string>

#include "base/stream.h"

namespace dos {

// What keeps the picture of `size` bytes from being a 256-colour PCX, in
// a few words: byte 0 not 10, not 8 bits per pixel (byte 3), not one
// plane (byte 65), no marker 12 exactly 769 bytes from the end, or too
// short to hold a header and a palette; absent when it is one. Reads the
// header and the marker, nothing between; failed when the source cannot be
// read.
base::Found<std::string> palette_flaw(base::ByteSource& picture, std::uint64_t size);

}  // namespace dos
