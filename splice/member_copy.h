// Copying one member's bytes between an archive and a file, in fixed-size
// blocks so that memory stays flat whatever the member's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/stream.h"

namespace splice {

constexpr std::size_t kCopyBlockSize = 64 * 1024;

// Writes exactly `size` bytes to the sink, read from the source's current
// position. Once the source comes up short (its end, or a read error) every
// missing byte is written as 0xFF, so a member always fills its full size.
// False when a write fails.
bool copy_member(host::ByteSource& from, host::ByteSink& to, std::uint32_t size);

}  // namespace splice
