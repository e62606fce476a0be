// The programs build paths the DOS way: plain concatenation with '\' as the
// separator, optionally led by a drive letter. This maps them onto the host.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace host {

// The path in the host's own form, without touching the disk. On POSIX both
// '\' and '/' separate components and a drive "X:" becomes the folder
// /mnt/x; on Windows '/' becomes '\'. This is also the form shown to users.
std::string native_path(std::string_view dos_path);

// A native path cut into its root ("/" or "", or "C:\" on Windows) and its
// components; empty components (doubled separators) are dropped.
struct SplitPath {
  std::string root;
  std::vector<std::string> components;
};
SplitPath split_native(std::string_view native);

// Joins a folder and a name with the host's separator.
std::string join_native(std::string_view folder, std::string_view name);

}  // namespace host
