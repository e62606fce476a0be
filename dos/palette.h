// The palettes the game loads from a track (sunny.pcx for the race,
// map.pcx for the track selection screen): 256-colour PCX pictures, whose
// palette is the 768 bytes after the marker 12 at the end of the file.
#pragma once

#include <cstdint>
#include <string>

#include "base/stream.h"

namespace dos {

// What the picture of `size` bytes is, when it is no 256-colour PCX, in
// a track builder's words: no PCX (byte 0 not 10), "a 24-bit picture" or
// another kind (bits per pixel, byte 3, and planes, byte 65, other than 8
// and 1), a 256-colour one without the marker 12 of its palette exactly
// 769 bytes from the end, or too short for a header and a palette;
// absent when it is one. Reads the
// header and the marker, nothing between; failed when the source cannot be
// read.
base::Found<std::string> palette_flaw(base::ByteSource& picture, std::uint64_t size);

}  // namespace dos
