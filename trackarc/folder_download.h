// A download already unpacked into a folder, read as an archive download
// is (download.h): every entry below it, a folder's own entries after it,
// links and special files told as what they are, never followed.
#pragma once

#include <memory>

#include "base/result.h"
#include "host/folders.h"
#include "trackarc/download.h"

namespace trackarc {

base::Result<std::unique_ptr<Download>> open_folder_download(const host::WorkFolder& folder);

}  // namespace trackarc
