// The host interface on POSIX: descriptors, *at() calls relative to held
// folders, and case-insensitive resolution of names through a NameCache.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "host/interruption.h"
#include "host/path.h"
#include "host/platform.h"
#include "host/posix/name_cache.h"

namespace host::platform {

namespace {

constexpr PathRules kRules{'/', true};

// The error of the call that has just failed, in the host's words.
Error failed(std::string what) { return {std::move(what), std::strerror(errno)}; }

int fd_of(NativeHandle handle) { return static_cast<int>(handle); }
int fd_of(const Folder& folder) { return static_cast<int>(folder.handle.get()); }

std::string join(const std::string& folder, const std::string& name) { return join_path(folder, name, kRules); }

Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return Kind::regular;
  if (S_ISDIR(mode)) return Kind::folder;
  if (S_ISLNK(mode)) return Kind::link;
  return Kind::other;
}

FileStatus status_from(const struct stat& st) {
  FileStatus status;
  status.kind = kind_of(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.permissions = st.st_mode & 07777;
  status.owned_by_user = st.st_uid == geteuid();
  return status;
}

// A descriptor opened without blocking (a FIFO would wait for a writer) is
// kept only when it is a regular file; then it blocks as usual again.
Result<Handle> regular_only(int fd, const std::string& what) {
  if (fd < 0) return failed(what);
  Handle handle(fd);
  struct stat st;
  if (fstat(fd, &st) != 0) return failed(what);
  if (!S_ISREG(st.st_mode)) {
    return Error{what, S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file"};
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return failed(what);
  return handle;
}

void on_interruption(int signal) { note_interruption(signal); }

bool present(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A path cut into its root ("/" or "") and its components; empty
// components (doubled separators) are dropped.
struct Components {
  std::string root;
  std::vector<std::string> names;
};

Components components_of(const std::string& path) {
  Components split;
  if (!path.empty() && path.front() == '/') split.root = "/";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) split.names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return split;
}


class PosixPlatform final : public Platform {
 public:
  std::string resolve(const std::string& path) override;
  void forget_names() override { names_.clear(); }

  Result<FileStatus> status(const std::string& path, bool follow_link) override {
    struct stat st;
    int done = follow_link ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    if (done == 0) return status_from(st);
    if (errno == ENOENT || errno == ENOTDIR) return FileStatus{};
    return failed("cannot examine");
  }

  Result<FileStatus> status_in(const Folder& folder, const std::string& name) override {
    struct stat st;
    if (fstatat(fd_of(folder), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return status_from(st);
    if (errno == ENOENT) return FileStatus{};
    return failed("cannot examine");
  }

  Result<std::string> link_target(const std::string& path) override {
    std::string current = path;
    // As many hops as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
      struct stat st;
      if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
      std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
      ssize_t length = readlink(current.c_str(), target.data(), target.size());
      if (length < 0) return failed("cannot read the link");
      target.resize(static_cast<std::size_t>(length));
      if (target.empty() || target.front() != '/') {
        const SplitName split = split_last(current);
        if (!split.folder.empty()) target = join(split.folder, target);
      }
      current = target;
    }
    errno = ELOOP;
    return failed("cannot follow the link");
  }

  Status check_may_write(const std::string& path) override {
    if (access(path.c_str(), W_OK) == 0 || errno == ENOENT) return {};
    return failed("may not write");
  }

  std::optional<std::string> environment(const char* name) override {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
  }

  Result<Folder> open_folder(const std::string& path) override {
    int fd = open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed("cannot open folder");
    return Folder{Handle(fd), path};
  }

  Result<Folder> make_private_folder(const std::string& path) override {
    if (mkdir(path.c_str(), 0700) != 0) return failed("cannot create folder");
    const SplitName split = split_last(path);
    names_.created(split.folder, split.name);
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return failed("cannot open the new folder");
    Folder folder{Handle(fd), path};
    struct stat st;
    if (fstat(fd, &st) != 0) return failed("cannot examine the new folder");
    Result<std::vector<ListedEntry>> entries = list(folder);
    if (!entries) return entries.error();
    if (st.st_uid != geteuid() || entries->size() > 2)
      return Error{"cannot create folder", "it was replaced as it was made"};
    return folder;
  }

  Result<std::vector<ListedEntry>> list(const Folder& folder) override {
    // The folder's own descriptor stays with the Folder; the listing reads
    // through a copy, from the start.
    int fd = dup(fd_of(folder));
    if (fd < 0) return failed("cannot list");
    DIR* dir = fdopendir(fd);
    if (!dir) {
      Error error = failed("cannot list");
      ::close(fd);
      return error;
    }
    rewinddir(dir);
    std::vector<ListedEntry> entries;
    errno = 0;
    while (dirent* entry = readdir(dir)) {
      ListedEntry listed{entry->d_name, Kind::other, 0, false};
      switch (entry->d_type) {
        case DT_DIR: listed.kind = Kind::folder; break;
        case DT_LNK: listed.kind = Kind::link; break;
        case DT_REG:
        case DT_UNKNOWN: {
          struct stat st;
          if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            listed.kind = kind_of(st.st_mode);
            listed.size = static_cast<std::uint64_t>(st.st_size);
          }
          break;
        }
        default: break;
      }
      entries.push_back(std::move(listed));
      errno = 0;
    }
    Result<std::vector<ListedEntry>> result = std::move(entries);
    if (errno != 0) result = failed("cannot list");
    closedir(dir);
    return result;
  }

  Status remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) override {
    Result<FileStatus> now = status_in(parent, name);
    if (!now) return now.error();
    if (now->kind != Kind::folder || now->identity != expected)
      return Error{"cannot remove", "the name no longer names the folder this program made"};
    if (unlinkat(fd_of(parent), name.c_str(), AT_REMOVEDIR) != 0) return failed("cannot remove");
    names_.removed(parent.path, name);
    return {};
  }

  Result<Handle> open_read(const std::string& path) override {
    return regular_only(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), "cannot open");
  }

  Result<Handle> open_read_in(const Folder& folder, const std::string& name) override {
    return regular_only(openat(fd_of(folder), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC),
                        "cannot open");
  }

  Result<Handle> create(const std::string& path) override {
    // Truncated only once it is known to be a regular file: a device or a
    // FIFO under the name is refused, not written.
    Result<Handle> file = regular_only(open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666),
                                       "cannot create");
    if (!file) return file;
    if (ftruncate(fd_of(file->get()), 0) != 0) return failed("cannot create");
    const SplitName split = split_last(path);
    names_.created(split.folder, split.name);
    return file;
  }

  Result<Handle> create_in(const Folder& folder, const std::string& name) override {
    int fd = openat(fd_of(folder), name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return failed("cannot create");
    names_.created(folder.path, name);
    return Handle(fd);
  }

  Result<Handle> create_unique_in(const Folder& folder, const std::string& prefix, std::string& name) override {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = prefix;
      for (int i = 0; i < 6; ++i) candidate += kLetters[random() % (sizeof kLetters - 1)];
      int fd = openat(fd_of(folder), candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        names_.created(folder.path, candidate);
        name = candidate;
        return Handle(fd);
      }
      if (errno != EEXIST) return failed("cannot create a new file");
    }
    return failed("cannot create a new file");
  }

  Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) override {
    std::size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < n) {
      ssize_t got = pread(fd_of(file), out + done, n - done, static_cast<off_t>(position + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return failed("cannot read");
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  Status write(NativeHandle file, const void* data, std::size_t n) override {
    const char* in = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t put = ::write(fd_of(file), in, n);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return failed("cannot write");
      in += put;
      n -= static_cast<std::size_t>(put);
    }
    return {};
  }

  Result<FileStatus> status_of(NativeHandle file) override {
    struct stat st;
    if (fstat(fd_of(file), &st) != 0) return failed("cannot examine");
    return status_from(st);
  }

  Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) override {
    mode_t mode;
    if (permissions) {
      mode = static_cast<mode_t>(*permissions & 07777);
    } else {
      mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
    }
    if (fchmod(fd_of(file), mode) != 0) return failed("cannot set permissions");
    return {};
  }

  Status sync(NativeHandle file) override {
    if (fsync(fd_of(file)) != 0) return failed("cannot sync");
    return {};
  }

  void start_writeback(NativeHandle file) override {
#ifdef __linux__
    sync_file_range(fd_of(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;  // the final sync does it all
#endif
  }

  std::uint64_t copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) override {
#ifdef __linux__
    off_t at = static_cast<off_t>(position);
    ssize_t moved = copy_file_range(fd_of(from), &at, fd_of(to), nullptr, static_cast<std::size_t>(n), 0);
    return moved > 0 ? static_cast<std::uint64_t>(moved) : 0;
#else
    (void)from, (void)position, (void)to, (void)n;
    return 0;
#endif
  }

  void close(NativeHandle handle) override { ::close(fd_of(handle)); }

  Status rename_in(const Folder& folder, const std::string& from, const std::string& to) override {
    if (renameat(fd_of(folder), from.c_str(), fd_of(folder), to.c_str()) != 0)
      return failed("cannot rename");
    names_.removed(folder.path, from);
    names_.created(folder.path, to);
    // Make the new name itself durable; a folder that cannot be synced
    // still holds the complete new file.
    fsync(fd_of(folder));
    return {};
  }

  Status remove_in(const Folder& folder, const std::string& name) override {
    if (unlinkat(fd_of(folder), name.c_str(), 0) != 0) return failed("cannot remove");
    names_.removed(folder.path, name);
    return {};
  }

  void start_process() override {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      struct sigaction action {};
      sigaction(signal, nullptr, &action);
      if (action.sa_handler == SIG_IGN) continue;  // started immune to it: stay so
      action.sa_handler = on_interruption;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESTART;
      sigaction(signal, &action, nullptr);
    }
  }

  [[noreturn]] void end_by_interruption(int signal) override {
    std::fflush(stdout);
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
  }

 private:
  // The spelling on disk of a name in a folder that exists: the exact name
  // or the first that matches without regard to case; "" when none does.
  std::string match_in(const std::string& folder, const std::string& name);
  // The steps of resolve().
  std::optional<std::string> answer_from_cache(const std::string& path, const Components& split);
  std::optional<std::string> resolve_last_name(const std::string& path, const Components& split);
  std::string resolve_each_name(const Components& split);

  posix::NameCache names_;
};

std::string PosixPlatform::match_in(const std::string& folder, const std::string& name) {
  if (name == "." || name == "..") return name;
  if (std::optional<std::string> known = names_.known_match(folder, name)) return *known;
  return present(join(folder, name)) ? name : names_.find_match(folder, name);
}

// The folder that holds the last name, as given.
std::string folder_part(const Components& split) {
  std::string folder = split.root;
  for (std::size_t i = 0; i + 1 < split.names.size(); ++i) folder = join(folder, split.names[i]);
  return folder;
}

std::optional<std::string> PosixPlatform::answer_from_cache(const std::string& path, const Components& split) {
  // A ".." may step back over a name that is still to be resolved.
  if (std::find(split.names.begin(), split.names.end(), "..") != split.names.end()) return std::nullopt;
  const std::string& last = split.names.back();
  if (last == ".") return std::nullopt;
  const std::string folder = folder_part(split);
  std::optional<std::string> known = names_.known_match(folder, last);
  if (!known) return std::nullopt;
  return known->empty() ? path : join(folder, *known);
}

std::optional<std::string> PosixPlatform::resolve_last_name(const std::string& path, const Components& split) {
  const std::string folder = folder_part(split);
  if (split.names.size() > 1 && !present(folder)) return std::nullopt;
  std::string name = match_in(folder, split.names.back());
  return name.empty() ? path : join(folder, name);
}

std::string PosixPlatform::resolve_each_name(const Components& split) {
  std::string current = split.root;
  for (std::size_t i = 0; i < split.names.size(); ++i) {
    std::string name = match_in(current, split.names[i]);
    if (name.empty()) {  // nothing below a missing name can exist
      for (std::size_t j = i; j < split.names.size(); ++j) current = join(current, split.names[j]);
      break;
    }
    current = join(current, name);
  }
  return current;
}

std::string PosixPlatform::resolve(const std::string& path) {
  const Components split = components_of(path);
  if (split.names.empty()) return path;
  // A folder read before answers without asking the disk again.
  if (std::optional<std::string> known = answer_from_cache(path, split)) return *known;
  if (present(path)) return path;
  // Most often the folder exists as written and only the last name is
  // spelled otherwise on disk, or is new: one look at the folder settles it.
  if (std::optional<std::string> resolved = resolve_last_name(path, split)) return *resolved;
  return resolve_each_name(split);
}

}  // namespace

Platform& native() {
  static PosixPlatform platform;
  return platform;
}

PathRules host_path_rules() { return kRules; }

}  // namespace host::platform
