// The POSIX side of files.cpp: case-insensitive resolution of DOS paths,
// and the calls behind a safe replacement (mkstemp, fsync, rename).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::string resolve(std::string_view dos_path) {
  std::string native = native_path(dos_path);
  if (native.empty() || present(native)) return native;
  int saved_errno = errno;
  SplitPath split = split_native(native);
  std::string current = split.root;
  bool resolving = true;
  for (const std::string& component : split.components) {
    std::string name = component;
    if (resolving && component != "." && component != "..") {
      std::optional<std::string> known = posix::known_match(current, component);
      if (!known) known = present(join_native(current, component)) ? component : posix::find_match(current, component);
      if (known->empty())
        resolving = false;  // nothing below a missing name can exist
      else
        name = std::move(*known);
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

bool copy_permissions(std::FILE* temp, const std::string& native_target) {
  mode_t mode;
  struct stat st;
  if (stat(native_target.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  return fchmod(fileno(temp), mode) == 0;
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
