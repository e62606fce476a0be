// Reading a member that a merge does not keep. Memory stays flat whatever
// the member's size.
#pragma once

#include <cstdint>

#include "host/files.h"

namespace arcsplice {

// Reads the `size` bytes from the file's current position and drops them:
// the reads a member that is never written still takes. The failure of a
// read, a file that ends sooner (archive::copy_exactly), or an
// interruption.
base::Status read_member(host::InputFile& from, std::uint32_t size);

}  // namespace arcsplice
