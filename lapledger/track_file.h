// Opening one file of a track (its description, records or archive, or a
// .rec file of the batch), where only "no such file" means the file is not
// there.
#pragma once

#include <string_view>

#include "base/result.h"
#include "host/files.h"
#include "host/folders.h"

namespace lapledger {

// Opens the file `name` of the folder, looked up as any name is: found once
// open; absent, nothing opened, when nothing has the name, or what has it
// is no regular file (a folder, a FIFO, a device, a link to one or to
// nothing: such a name has always read as a file that is not there). Any
// other reason it could not be looked up or opened (no descriptors left,
// no permission, a sharing violation) is a failure, within the file's
// shown path.
base::Found<> open_track_file(host::InputFile& file, const host::WorkFolder& folder, std::string_view name);

}  // namespace lapledger
