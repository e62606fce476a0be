// Case-insensitive name lookup on POSIX, where names are case-sensitive.
// A folder is read once, when a name in it is first missed, and kept, so
// resolving every file of every track reads each folder at most once
// instead of once per file. Kept folders are updated with this program's
// own changes; a run is short, so changes by others are not watched for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host::posix {

// For a folder that has been read: the exact name if it is there,
// otherwise the first name in byte order that matches without regard to
// ASCII case, otherwise "". Nothing for a folder not read yet.
std::optional<std::string> known_match(const std::string& folder, std::string_view name);

// The same, reading the folder first when needed; "" when nothing matches
// or the folder cannot be read.
std::string find_match(const std::string& folder, std::string_view name);

// Keeps what is known up to date after this program created or removed
// the entry at this path.
void note_created(const std::string& path);
void note_removed(const std::string& path);

}  // namespace host::posix
