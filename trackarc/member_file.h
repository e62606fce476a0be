// A member taken out of an archive as a file of a folder.
#pragma once

#include <string>

#include "archive/format.h"
#include "base/result.h"
#include "base/stream.h"
#include "host/folders.h"

namespace trackarc {

// Writes the member, its `size` bytes from `offset`, as the new file
// `name` of the folder (a checked output name that a look-up found free):
// complete under a name of its own first, then given `name` only while
// nothing has it. Absent, and nothing left, when something has taken the
// name meanwhile. An archive that cannot be read, or that ends inside the
// member, fails it as cannot_read, with nothing said of the file; a file
// that cannot be created or written as cannot_write. Whatever stops it (a
// failure, an interruption) leaves no file behind.
base::Found<> write_new_member_file(base::ByteSource& archive, const host::WorkFolder& folder, const std::string& name,
                                    const archive::ArchiveEntry& entry);

// Replaces the regular file of the folder that the look-up found with
// the member: a new file beside it, renamed over it once complete, so a
// hard link's other names keep the old bytes. A file that has taken the
// name since the look-up is not replaced (Failure::replaced).
base::Status replace_with_member(base::ByteSource& archive, const host::WorkFolder& folder,
                                 const host::WorkFolder::Entry& existing, const archive::ArchiveEntry& entry);

}  // namespace trackarc
