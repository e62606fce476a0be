// The report's keyed line files (dos/keyed_lines.h), read from a track
// folder.
#pragma once

#include <span>
#include <string_view>

#include "base/result.h"
#include "dos/keyed_lines.h"
#include "host/folders.h"

namespace lapledger {

using dos::KeyedField;

// Reads the whole file and applies every line: found once read, absent
// when it is not there, failed when it is there and cannot be opened
// (track_file.h).
base::Found<> read_keyed_file(const host::WorkFolder& folder, std::string_view name, std::span<const KeyedField> keys);

}  // namespace lapledger
