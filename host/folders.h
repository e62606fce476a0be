// Folders on the host, and the questions the programs ask about names.
// Paths are DOS-form paths, resolved as files.h describes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The path with every existing component in its on-disk spelling, in the
// host's form. Components that do not exist are kept as given.
std::string resolve_path(std::string_view dos_path);

// Whether anything (file, folder, link) exists under the name.
bool exists(std::string_view dos_path);

// Every entry of the folder whose name matches the DOS wildcard pattern, in
// the host's own listing order, "." and ".." included. A missing folder
// lists nothing.
std::vector<std::string> list_entries(std::string_view dos_folder, std::string_view pattern);

// An ordinary file as a DOS listing reports it: its name with a-z turned
// to A-Z, and its length.
struct FileListing {
  std::string name;
  std::uint64_t size = 0;
};

// The ordinary files of the folder that match the pattern: regular files
// only (no folders, links, devices; on Windows no hidden or system files),
// sorted by their reported name, so the same files list the same way on
// every host.
std::vector<FileListing> list_ordinary_files(std::string_view dos_folder, std::string_view pattern);

// Creates a folder with one atomic call, private to the user; false when
// the name is taken or the folder cannot be made.
bool make_folder(std::string_view dos_path);
bool remove_file(std::string_view dos_path);
bool remove_folder(std::string_view dos_path);

// The reason for the last failure of the calls above, as the host words it.
std::string last_error();

// The value of an environment variable, if set.
std::optional<std::string> environment_variable(const char* name);

}  // namespace host
