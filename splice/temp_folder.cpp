#include "splice/temp_folder.h"

#include "host/path.h"
#include "splice/folder_path.h"

namespace splice {

namespace {

// "dir" and five digits still make a DOS 8.3 name.
constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 99999;

std::string folder_of(std::string_view path) {
  std::string folder = host::split_last(path).folder;
  return folder.empty() ? "." : folder;
}

}  // namespace

std::string temp_parent(std::string_view destination_archive) {
  if (std::optional<std::string> tmp = host::environment_variable("TMP"); tmp && host::exists(*tmp)) return *tmp;
  std::string preferred = folder_of(destination_archive);
  if (host::exists(preferred)) return preferred;
  if (host::exists("\\")) return "\\";
  return ".";
}

host::Result<host::TemporaryFolder> make_temp_folder(std::string_view destination_archive) {
  const std::string prefix = with_separator(temp_parent(destination_archive)) + "dir";
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    const std::string candidate = prefix + std::to_string(number);
    host::Result<host::TemporaryFolder> made = host::TemporaryFolder::make(candidate);
    if (made) return made;
    // Only a taken name is worth the next number; any other failure repeats.
    if (!host::exists(candidate)) return made.error().within(host::host_path(candidate));
  }
  return host::Error{host::host_path(prefix) + "*: every name is taken", ""};
}

}  // namespace splice
