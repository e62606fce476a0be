#include "splice/temp_folder.h"

#include "host/folders.h"
#include "host/path.h"
#include "splice/folder_path.h"

namespace splice {

namespace {

// "dir" and five digits still make a DOS 8.3 name.
constexpr int kFirstNumber = 2;
constexpr int kLastNumber = 99999;

std::string folder_of(std::string_view path) {
  std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string_view::npos) return ".";
  return std::string(path.substr(0, separator));
}

}  // namespace

std::string temp_parent(std::string_view destination_archive) {
  if (std::optional<std::string> tmp = host::environment_variable("TMP"); tmp && host::exists(*tmp)) return *tmp;
  std::string preferred = folder_of(destination_archive);
  if (host::exists(preferred)) return preferred;
  if (host::exists("\\")) return "\\";
  return ".";
}

std::optional<std::string> make_temp_folder(std::string_view destination_archive, std::string& error) {
  const std::string prefix = with_separator(temp_parent(destination_archive)) + "dir";
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    std::string candidate = prefix + std::to_string(number);
    if (host::make_folder(candidate)) return candidate;
    error = host::native_path(candidate) + ": cannot create folder: " + host::last_error();
    // Only a taken name is worth the next number; any other failure repeats.
    if (!host::exists(candidate)) return std::nullopt;
  }
  error = host::native_path(prefix) + "*: every name is taken";
  return std::nullopt;
}

void remove_temp_folder(std::string_view temp_folder) {
  const std::string folder = with_separator(temp_folder);
  for (const host::FileListing& file : host::list_ordinary_files(folder, "*.*")) host::remove_file(folder + file.name);
  host::remove_folder(temp_folder);
}

}  // namespace splice
