// Copying one member's bytes between an archive and a file. Memory stays
// flat whatever the member's size: the bytes move inside the operating
// system where it can, otherwise through a fixed-size buffer.
#pragma once

#include <cstdint>

#include "host/files.h"

namespace arcsplice {

// Writes exactly `size` bytes to the sink, read from the file's current
// position. Once the file comes up short (its end) every missing byte is
// written as 0xFF, so a member always fills its full size. The failure of
// a read is the input's Error; that of a write is the sink's.
base::Status copy_member(host::InputFile& from, host::FileSink& to, std::uint32_t size);

// Reads the `size` bytes from the file's current position (fewer where it
// ends) and drops them: the reads a member that is never written still
// takes. The failure of a read, or an interruption.
base::Status read_member(host::InputFile& from, std::uint32_t size);

}  // namespace arcsplice
