// The POSIX side of files.cpp: case-insensitive resolution of DOS paths,
// and the calls behind a safe replacement (mkstemp, fsync, rename).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/path.h"
#include "host/platform.h"
#include "host/posix/listing_cache.h"

namespace host::platform {

namespace {

bool present(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The spelling on disk of a name in a folder that exists: the exact name
// or the first that matches without regard to case; "" when none does.
std::string match_in(const std::string& folder, const std::string& name) {
  if (name == "." || name == "..") return name;
  if (std::optional<std::string> known = posix::known_match(folder, name)) return *known;
  return present(join_native(folder, name)) ? name : posix::find_match(folder, name);
}

}  // namespace

std::string resolve(std::string_view dos_path) {
  std::string native = native_path(dos_path);
  const SplitPath split = split_native(native);
  if (split.components.empty()) return native;
  std::string current = split.root;
  const std::size_t last = split.components.size() - 1;
  for (std::size_t i = 0; i < last; ++i) current = join_native(current, split.components[i]);
  const std::string& final_name = split.components[last];
  // A folder read before answers without asking the disk again, unless a
  // ".." may step back over a name that is still to be resolved.
  const bool plain = std::find(split.components.begin(), split.components.end(), "..") == split.components.end();
  if (plain && final_name != ".")
    if (std::optional<std::string> known = posix::known_match(current, final_name))
      return known->empty() ? native : join_native(current, *known);
  if (present(native)) return native;
  int saved_errno = errno;
  // Most often the folder exists as written and only the last name is
  // spelled otherwise on disk, or is new: one look at the folder settles it.
  if (last == 0 || present(current)) {
    std::string name = match_in(current, final_name);
    errno = saved_errno;
    return name.empty() ? native : join_native(current, name);
  }
  current = split.root;
  for (const std::string& component : split.components) {
    std::string name = match_in(current, component);
    if (name.empty()) {  // nothing below a missing name can exist
      current = join_native(current, component);
      for (std::size_t i = &component - split.components.data() + 1; i <= last; ++i)
        current = join_native(current, split.components[i]);
      break;
    }
    current = join_native(current, name);
  }
  errno = saved_errno;
  return current;
}

void name_created(const std::string& native_path) { posix::note_created(native_path); }

std::FILE* open_read(const std::string& native_path) { return std::fopen(native_path.c_str(), "rb"); }

std::FILE* open_write(const std::string& native_path) { return std::fopen(native_path.c_str(), "wb"); }

bool seek(std::FILE* file, std::uint64_t position) {
  return fseeko(file, static_cast<off_t>(position), SEEK_SET) == 0;
}

bool file_size(std::FILE* file, std::uint64_t& size) {
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return false;
  size = static_cast<std::uint64_t>(info.st_size);
  return true;
}

std::uint64_t copy_file_data(std::FILE* from, std::uint64_t position, std::FILE* to, std::uint64_t n) {
  std::uint64_t copied = 0;
#ifdef __linux__
  int saved_errno = errno;
  off_t at = static_cast<off_t>(position);
  while (copied < n) {
    const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(n - copied, 1u << 30));
    ssize_t moved = copy_file_range(fileno(from), &at, fileno(to), nullptr, chunk, 0);
    if (moved <= 0) break;  // the end of the input, or a case for the buffered copy
    copied += static_cast<std::uint64_t>(moved);
  }
  errno = saved_errno;
#else
  (void)from, (void)position, (void)to, (void)n;
#endif
  return copied;
}

std::string replacement_target(const std::string& native_path) {
  struct stat st;
  if (lstat(native_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native_path;
  char* real = realpath(native_path.c_str(), nullptr);
  if (!real) return native_path;  // a dangling link is replaced itself
  std::string target(real);
  std::free(real);
  return target;
}

bool may_replace(const std::string& native_target) {
  return access(native_target.c_str(), W_OK) == 0 || errno == ENOENT;
}

std::FILE* create_temp_beside(const std::string& native_target, std::string& temp_path) {
  std::size_t slash = native_target.find_last_of('/');
  std::string name = slash == std::string::npos ? native_target : native_target.substr(slash + 1);
  std::string folder = slash == std::string::npos ? "" : native_target.substr(0, slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    int saved_errno = errno;
    close(fd);
    unlink(pattern.c_str());
    errno = saved_errno;
    return nullptr;
  }
  temp_path = pattern;
  return file;
}

bool copy_permissions(std::FILE* temp, const std::string& native_target, const std::string& model) {
  mode_t mode;
  struct stat st;
  if (stat(native_target.c_str(), &st) == 0 || (!model.empty() && stat(model.c_str(), &st) == 0)) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  return fchmod(fileno(temp), mode) == 0;
}

void start_writeback(std::FILE* file) {
#ifdef __linux__
  sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;  // the final sync does it all
#endif
}

bool sync(std::FILE* file) { return fsync(fileno(file)) == 0; }

bool rename_over(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return false;
  // Make the new name itself durable; a folder that cannot be synced
  // still holds the complete new file.
  int dir = open(folder_of(to).c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

bool remove_file(const std::string& native_path) {
  bool removed = unlink(native_path.c_str()) == 0;
  if (removed) posix::note_removed(native_path);
  return removed;
}

std::string error_text() { return std::strerror(errno); }

}  // namespace host::platform
