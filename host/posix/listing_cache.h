// Case-insensitive name lookup on POSIX, where names are case-sensitive.
// Callers try the exact name first; only when it is missing is the folder
// read, once, and kept, so resolving every file of every track reads each
// folder at most once instead of once per file. A kept listing is used
// only while its path still names the same folder (device and inode).
#pragma once

#include <string>
#include <string_view>

namespace host::posix {

// The on-disk name in the folder that matches the name without regard to
// ASCII case: the first such name in byte order. Empty when none matches
// or the folder cannot be read.
std::string find_folded(const std::string& folder, std::string_view name);

// Keeps what is known up to date after this program created or removed
// the entry at this path.
void note_created(const std::string& path);
void note_removed(const std::string& path);

}  // namespace host::posix
