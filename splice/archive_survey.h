// A look at an archive's directory before a merge unpacks anything: it
// must be readable to its end, and its members must fit one archive.
#pragma once

#include <string_view>

#include "host/result.h"

namespace splice {

// Why the archive cannot take part in a merge. An archive whose few bytes
// claim gigabytes of members (which would come out as 0xFF padding) is
// refused here, before it can fill the disk.
host::Status survey_archive(std::string_view archive_path);

}  // namespace splice
