// Folders on POSIX: readdir order with "." and "..", ordinary files as a DOS
// listing reports them, and atomic creation of private folders.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/folders.h"
#include "host/names.h"
#include "host/platform.h"
#include "host/posix/listing_cache.h"
#include "host/wildcard.h"

namespace host {

std::string resolve_path(std::string_view dos_path) { return platform::resolve(dos_path); }

// Looks at the name itself and not through a link, so a dangling link still counts as existing.
bool exists(std::string_view dos_path) {
  struct stat st;
  return lstat(platform::resolve(dos_path).c_str(), &st) == 0;
}

namespace {

DIR* open_folder(std::string_view dos_folder) {
  std::string native = platform::resolve(dos_folder);
  // An empty path stands for the current folder, but opendir("") fails with ENOENT, hence the ".".
  return opendir(native.empty() ? "." : native.c_str());
}

}  // namespace

std::vector<std::string> list_entries(std::string_view dos_folder, std::string_view pattern) {
  std::vector<std::string> names;
  DIR* dir = open_folder(dos_folder);
  // A folder that cannot be opened gives the same empty list as one where nothing matches.
  if (!dir) return names;
  while (dirent* entry = readdir(dir))
    if (wildcard_match(pattern, entry->d_name)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

std::vector<FileListing> list_ordinary_files(std::string_view dos_folder, std::string_view pattern) {
  std::vector<FileListing> files;
  DIR* dir = open_folder(dos_folder);
  if (!dir) return files;
  // Owned by dir: closedir releases it, so it must not be closed separately.
  int dir_fd = dirfd(dir);
  while (dirent* entry = readdir(dir)) {
    // Some file systems report DT_UNKNOWN, so those entries go on to the fstatat below, which
    // decides. Links and folders are dropped here without that call.
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (!wildcard_match(pattern, entry->d_name)) continue;
    struct stat st;
    // Looked up relative to the open folder, so the bare entry name is enough. An entry that
    // vanished since readdir is skipped, not reported.
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    files.push_back({to_upper_ascii(entry->d_name), static_cast<std::uint64_t>(st.st_size)});
  }
  closedir(dir);
  // Sorts on the upper-cased names. "a.txt" and "A.TXT" both become "A.TXT" and both stay, in no
  // guaranteed order between them.
  std::sort(files.begin(), files.end(),
            [](const FileListing& a, const FileListing& b) { return a.name < b.name; });
  return files;
}

bool make_folder(std::string_view dos_path) {
  std::string native = platform::resolve(dos_path);
  // Fails when anything already has the name, so true means this very call created the folder.
  if (mkdir(native.c_str(), 0700) != 0) return false;
  posix::note_created(native);
  return true;
}

bool remove_file(std::string_view dos_path) { return platform::remove_file(platform::resolve(dos_path)); }

bool remove_folder(std::string_view dos_path) {
  std::string native = platform::resolve(dos_path);
  if (rmdir(native.c_str()) != 0) return false;
  // Noted only after rmdir succeeds; otherwise the cache would lose a name still on disk.
  posix::note_removed(native);
  return true;
}

// Reads errno as it stands, so call it straight after the failure, before another call can change
// it.
std::string last_error() { return std::strerror(errno); }

std::optional<std::string> environment_variable(const char* name) {
  const char* value = std::getenv(name);
  // An unset variable gives nullopt; one set to nothing gives an empty string.
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace host
