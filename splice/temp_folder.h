// The temporary folder in which a merge unpacks both archives: dir2, dir3,
// ... under the folder named by TMP, or beside the destination archive.
#pragma once

#include <string>
#include <string_view>

#include "host/folders.h"
#include "host/result.h"

namespace splice {

// The folder the temporary folder goes into: TMP when it is set and names
// something that exists; else the destination's folder (the current
// folder "." for a destination given without one) when it exists. When
// neither does, no destination could be written either: an Error.
host::Result<std::string> temp_parent(std::string_view destination_archive);

// Creates the first free parent\dirN, each name tried with one atomic
// mkdir, so a name taken in any case, by a file, a folder or a link, is
// never used; nor is the destination's own name. It is removed, with the
// files the merge put in it, when the object goes.
host::Result<host::TemporaryFolder> make_temp_folder(std::string_view destination_archive);

}  // namespace splice
