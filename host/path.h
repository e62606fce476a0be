// The programs build paths the DOS way: plain concatenation with '\' as the
// separator, optionally led by a drive letter. This maps them onto the host,
// by pure rules that know no disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/platform.h"

namespace host {

// The path in a host's form under its rules: both '\' and '/' become the
// separator, and with drive_as_mount a leading drive "X:" becomes the folder
// /mnt/x. This is also the form shown to users.
std::string host_path(std::string_view dos_path, const platform::PathRules& rules);
// The same under this host's rules.
std::string host_path(std::string_view dos_path);

// A path cut at its last separator ('\' or '/'): the folder ("" for none;
// the root itself when the separator leads the path) and the last name.
struct SplitName {
  std::string folder;
  std::string name;
};
SplitName split_last(std::string_view path);

// Joins a folder and a name with the rules' separator.
std::string join_path(std::string_view folder, std::string_view name, const platform::PathRules& rules);
// The same under this host's rules.
std::string join_path(std::string_view folder, std::string_view name);

// A path in a host's form cut into where it starts and the names that lead
// from there: the root ("/"; on Windows also "C:\", "C:", "\" or
// "\\server\share\"), "" for a path relative to the current folder, then
// each component, empty ones (doubled separators) dropped.
struct RootedPath {
  std::string root;
  std::vector<std::string> names;
};
RootedPath split_root(std::string_view path, const platform::PathRules& rules);

// A path the user typed (or the programs' own DOS paths), split as
// split_root does. Where the rules trim name ends (Windows), each name
// loses the dots and blanks that end it, as Win32 drops them, so that it
// names the file Windows' own tools would open; a name of dots and blanks
// alone, and every name of a path in the extended form (\\?\), which
// Windows takes as it is, stay as they are.
RootedPath split_typed_path(std::string_view path, const platform::PathRules& rules);

// Whether the name ends in a dot or a blank, which Win32 would drop.
bool ends_in_dot_or_blank(std::string_view name);

}  // namespace host
