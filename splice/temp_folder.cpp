#include "splice/temp_folder.h"

#include "dos/names.h"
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

// A name that would be the destination archive itself, in any case, is
// taken: the destination could not be written beside a folder of its name.
bool is_the_destination(std::string_view parent, std::string_view name, std::string_view destination_archive) {
  return dos::to_lower_ascii(name) == dos::to_lower_ascii(host::split_last(destination_archive).name) &&
         host::same_file(parent, folder_of(destination_archive));
}

}  // namespace

host::Result<std::string> temp_parent(std::string_view destination_archive) {
  if (std::optional<std::string> tmp = host::environment_variable("TMP"); tmp && host::exists(*tmp)) return *tmp;
  std::string preferred = folder_of(destination_archive);
  if (host::exists(preferred)) return preferred;
  // No destination could be written there either.
  return host::Error{"the destination's folder does not exist", ""}.within(host::host_path(preferred));
}

host::Result<host::TemporaryFolder> make_temp_folder(std::string_view destination_archive) {
  host::Result<std::string> parent = temp_parent(destination_archive);
  if (!parent) return parent.error();
  const std::string prefix = with_separator(*parent) + "dir";
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    const std::string name = "dir" + std::to_string(number);
    const std::string candidate = prefix + std::to_string(number);
    if (is_the_destination(*parent, name, destination_archive)) continue;
    host::Result<host::TemporaryFolder> made = host::TemporaryFolder::make(candidate);
    if (made) return made;
    // Only a taken name is worth the next number; any other failure repeats.
    if (!host::exists(candidate)) return made.error().within(host::host_path(candidate));
  }
  return host::Error{host::host_path(prefix) + "*: every name is taken", ""};
}

}  // namespace splice
