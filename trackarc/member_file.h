// A member taken out of an archive as a new file of a folder.
#pragma once

#include <string>

#include "archive/format.h"
#include "base/result.h"
#include "base/stream.h"
#include "host/folders.h"

namespace trackarc {

// Creates the file `name` (a checked output name, as the folder spells it)
// and writes the member into it: its `size` bytes from `offset`, 0xFF
// past the archive's end. An archive that cannot be read fails it as
// cannot_read, with nothing said of the file; a file that cannot be
// created or written (its last bytes lost when it is closed included) as
// cannot_write.
base::Status write_member_file(base::ByteSource& archive, host::WorkFolder& folder, const std::string& name,
                               const archive::ArchiveEntry& entry);
// The same only where nothing has the name: false, and nothing written,
// when something has it (host::OutputFile::create_new_in).
base::Result<bool> write_new_member_file(base::ByteSource& archive, host::WorkFolder& folder, const std::string& name,
                                         const archive::ArchiveEntry& entry);

}  // namespace trackarc
