// Reading an archive's directory the way the splicer does.
#pragma once

#include <cstdint>
#include <string>

#include "archive/archive_format.h"
#include "host/files.h"

namespace splice {

// entry_count taken as a signed 16-bit value: a stored value from 32768 up
// lists no members. False when entry_count cannot be read.
inline bool read_member_count(host::ByteSource& archive, std::uint32_t& count) {
  std::uint16_t stored = 0;
  if (!archive::read_entry_count(archive, stored)) return false;
  count = stored < 0x8000 ? stored : 0;
  return true;
}

// Why a read of the directory came up short.
inline std::string short_read_reason(const host::InputFile& archive) {
  return archive.failed() ? "cannot read: " + archive.error() : "directory ends early";
}

}  // namespace splice
