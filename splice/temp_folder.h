// The temporary folder in which a merge unpacks both archives: dir2, dir3,
// ... under the folder named by TMP, or beside the destination archive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace splice {

// The folder the temporary folder goes into: TMP when it is set and names
// something that exists; else the destination's folder (the current
// folder "." for a destination given without one) when it exists; else the
// root; else ".".
std::string temp_parent(std::string_view destination_archive);

// Creates the first free parent\dirN, each name tried with one atomic
// mkdir, so a name taken in any case, by a file, a folder or a link, is
// never used. Nothing when no folder can be made; `error` tells why.
std::optional<std::string> make_temp_folder(std::string_view destination_archive, std::string& error);

// Deletes the folder's ordinary files, then the folder. What cannot be
// deleted stays.
void remove_temp_folder(std::string_view temp_folder);

}  // namespace splice
