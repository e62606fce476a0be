// The host on POSIX: descriptors, and *at() calls relative to held folders
// for every name; signals for the process.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>

#include "host/interruption.h"
#include "host/platform.h"
#include "host/process.h"

// The calls only Linux has (copy_file_range, sync_file_range); without
// them the program does the same work through the portable calls.
#if defined(__linux__) && !defined(HOST_PORTABLE_POSIX)
#define HOST_LINUX_CALLS 1
#else
#define HOST_LINUX_CALLS 0
#endif

namespace host::platform {

namespace {

constexpr PathRules kRules{.separator = '/', .drive_as_mount = true, .folds_case = false, .trims_name_ends = false};

// How many links a name may lead through, as the kernel counts them
// before it gives up (ELOOP).
constexpr int kMostLinks = 40;

// strerror_r comes in two kinds: the XSI one fills the buffer, the GNU one
// may return a text of its own. Either way the words are this thread's.
[[maybe_unused]] const char* words_of(int result, const char* buffer) { return result == 0 ? buffer : "unknown error"; }
[[maybe_unused]] const char* words_of(const char* result, const char*) { return result; }

std::string reason_for(int code) {
  char buffer[256] = "";
  return words_of(strerror_r(code, buffer, sizeof buffer), buffer);
}

// The error of the call that has just failed, in the host's words.
base::Error failed(std::string what, int code = errno) {
  base::Error error{std::move(what), reason_for(code)};
  if (code == ENOENT) error.kind = base::Failure::missing;
  if (code == ENOTDIR) error.kind = base::Failure::not_a_folder;
  return error;
}

int fd_of(NativeHandle handle) { return static_cast<int>(handle); }
int fd_of(const Folder& folder) { return static_cast<int>(folder.handle.get()); }

Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return Kind::regular;
  if (S_ISDIR(mode)) return Kind::folder;
  if (S_ISLNK(mode)) return Kind::link;
  return Kind::other;
}

// The user the program runs as, read once: it does not change.
uid_t running_user() {
  static const uid_t user = geteuid();
  return user;
}
gid_t running_group() {
  static const gid_t group = getegid();
  return group;
}

FileStatus status_from(const struct stat& st) {
  FileStatus status;
  status.kind = kind_of(st.st_mode);
  status.size = static_cast<std::uint64_t>(st.st_size);
  status.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  status.permissions = st.st_mode & 07777;
  status.modified = static_cast<std::int64_t>(st.st_mtime);
  status.trusted_owner = st.st_uid == running_user() || st.st_uid == 0;
  status.owned_by_user = st.st_uid == running_user();
  return status;
}

// The status of the name itself; Kind::missing when nothing has it.
base::Result<FileStatus> entry_status(int folder, const char* name, const std::string& what) {
  struct stat st;
  if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) return status_from(st);
  if (errno == ENOENT || errno == ENOTDIR) return FileStatus{};
  return failed(what);
}

// --- Links, followed by this program itself ---
//
// The kernel follows a link whoever owns it. Every open here names one
// component with O_NOFOLLOW and follows a link it meets itself, hop by
// hop, and only a link of the running user's own or of root's, in a
// folder where no other user may rename: Linux's protected_symlinks rule,
// which the kernel applies in sticky folders only, applied in every
// folder, since a game folder is often shared without the sticky bit;
// there another user could move a link of the user's own onto any name.
// A link that another user planted or may have moved, anywhere on the
// way, is refused, and nothing it names is read or written.

// Opened without blocking (a FIFO would wait for a writer). A regular
// file reads and writes the same with O_NONBLOCK set, so it stays set.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;

base::Error link_of_another_user() {
  return base::Error{"it is a link owned by another user", "", base::Failure::foreign_link};
}

// Whether another user may rename or create names in the folder, so that
// a link of the user's own found there may have been moved there from
// anywhere: a folder of another user (root aside), or one that others, or
// a group other than the user's own, may write, unless it is sticky (and
// so lets no one but a name's owner move it).
bool others_may_rename_in(const struct stat& folder) {
  const bool trusted_owner = folder.st_uid == running_user() || folder.st_uid == 0;
  const bool written_by_others =
      (folder.st_mode & S_IWOTH) != 0 || ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != running_group());
  return !trusted_owner || (written_by_others && (folder.st_mode & S_ISVTX) == 0);
}

base::Error link_in_a_shared_folder() {
  return base::Error{"it is a link in a folder where other users may rename", "", base::Failure::foreign_link};
}

base::Result<Handle> opened_or_failed(int fd, const std::string& what) {
  if (fd < 0) return failed(what);
  return Handle(fd);
}

// The text of the link `name` of the folder, absent when the name is no
// link; a link owned by another user is refused. The owner and the text
// must be of one link, whatever takes its name meanwhile: Linux reads both
// through one opening of the link itself (O_PATH); elsewhere they are read
// by the name, and the link looked at again once its text is read must
// still be the one whose owner was checked.
base::Found<std::string> trusted_link_text(int folder, const std::string& name, const std::string& what) {
#if HOST_LINUX_CALLS
  base::Result<Handle> link = opened_or_failed(openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), what);
  if (!link) return link.error();
  const int at = fd_of(link->get());
  const char* const itself = "";
  const int flags = AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW;
#else
  const int at = folder;
  const char* const itself = name.c_str();
  const int flags = AT_SYMLINK_NOFOLLOW;
#endif
  struct stat before;
  if (fstatat(at, itself, &before, flags) != 0) return failed(what);
  if (!S_ISLNK(before.st_mode)) return base::absent;
  if (!status_from(before).trusted_owner) return link_of_another_user();
  struct stat holder;
  if (fstat(folder, &holder) != 0) return failed(what);
  if (others_may_rename_in(holder)) return link_in_a_shared_folder();
  // One byte more than the link claims tells a link that grew meanwhile.
  std::string text(static_cast<std::size_t>(before.st_size > 0 ? before.st_size : 256) + 1, '\0');
  const ssize_t length = readlinkat(at, itself, text.data(), text.size());
  if (length < 0) return failed(what);
  struct stat after;
  if (static_cast<std::size_t>(length) == text.size() || fstatat(at, itself, &after, flags) != 0 ||
      status_from(after).identity != status_from(before).identity || after.st_uid != before.st_uid)
    return base::Error{what, "the link changed as it was read"};
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// A walk along a name and the links it leads through: where it stands (a
// folder and one name in it) and the folder it holds to stand there, when
// that is not the folder it set out from.
class LinkWalk {
 public:
  LinkWalk(int folder, std::string name, std::string what) : at_(folder), name_(std::move(name)), what_(std::move(what)) {}

  int folder() const { return at_; }
  const std::string& name() const { return name_; }
  bool through_link() const { return hops_ > 0; }
  // The folder reached, when it is not the one the walk set out from.
  Handle take_folder() { return std::move(held_); }

  // When the name is a link that may be trusted, moves on to where it
  // leads: absent when the name is no link.
  base::Found<> follow() {
    base::Found<std::string> text = trusted_link_text(at_, name_, what_);
    if (!text.found()) return text.failed() ? base::Found<>(text.error()) : base::absent;
    if (++hops_ > kMostLinks) return failed(what_, ELOOP);
    if (base::Status moved = step_along(*text); !moved) return moved.error();
    return base::present;
  }

  // The name opened with the flags, through every link that may be
  // trusted, as the kernel would follow them.
  base::Result<Handle> open(int flags) {
    for (;;) {
      const int fd = openat(at_, name_.c_str(), flags | O_NOFOLLOW, 0666);
      if (fd >= 0) return Handle(fd);
      // A link fails O_NOFOLLOW with ELOOP, or with ENOTDIR where a folder
      // is asked for.
      const int code = errno;
      if (code != ELOOP && code != ENOTDIR) return failed(what_, code);
      base::Found<> followed = follow();
      if (followed.failed()) return followed.error();
      if (followed.absent()) return failed(what_, code);  // no link: the open's own failure
    }
  }

 private:
  // Moves to where the text of a link leads: the folder that holds its
  // last name, reached from the folder that holds the link (or from the
  // root, for a text that begins there) through each folder on the way,
  // and that last name.
  base::Status step_along(const std::string& text) {
    std::vector<std::string> names;
    for (std::size_t start = 0; start < text.size();) {
      std::size_t end = text.find('/', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) names.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // A text that ends in a separator names a folder: "." in it.
    if (names.empty() || text.back() == '/') names.emplace_back(".");
    if (text.starts_with('/')) {
      base::Result<Handle> root = opened_or_failed(::open("/", kFolderFlags), what_);
      if (!root) return root.error();
      hold(std::move(root.value()));
    }
    for (std::size_t k = 0; k + 1 < names.size(); ++k) {
      name_ = names[k];
      base::Result<Handle> next = open(kFolderFlags);
      if (!next) return next.error();
      hold(std::move(next.value()));
    }
    name_ = std::move(names.back());
    return {};
  }
  void hold(Handle folder) {
    held_ = std::move(folder);
    at_ = fd_of(held_.get());
  }

  int at_;
  std::string name_;
  std::string what_;
  Handle held_;
  int hops_ = 0;
};

// The name of the folder opened with the flags, a final link followed only
// when asked (and then as LinkWalk follows it).
base::Result<Handle> open_in(int folder, const std::string& name, int flags, Links links, const std::string& what) {
  if (links == Links::dont_follow) return opened_or_failed(openat(folder, name.c_str(), flags | O_NOFOLLOW, 0666), what);
  return LinkWalk(folder, name, what).open(flags);
}

// A call that a signal broke off is tried again, unless the signal was an
// interruption: then the step fails, and the program unwinds.
bool try_again_after(int code) { return code == EINTR && !interrupted(); }

// The thread that runs the program's steps, and its writes to standard
// output.
pthread_t main_thread;

// After an interruption the main thread is broken off again every second
// until the program ends (SIGALRM): a write it began just after the
// signal, to a pipe that nobody reads, would otherwise wait for ever.
void on_nudge(int) {
  if (pthread_equal(pthread_self(), main_thread))
    alarm(1);
  else
    pthread_kill(main_thread, SIGALRM);
}

void on_interruption(int signal) {
  const bool first = !interrupted();
  note_interruption(signal);
  if (!first) return;
  // A signal reaches one thread only. One that lands on another thread of
  // the program (the report's readers) is passed on to the main thread,
  // so that a write waiting there breaks off with EINTR too.
  if (!pthread_equal(pthread_self(), main_thread)) pthread_kill(main_thread, signal);
  alarm(1);
}

// Runs the handler at the signal, with no SA_RESTART: a read that waits (a
// pipe, a device, a slow disk), or a write (a pipe nobody reads), breaks
// off with EINTR, and the step fails as interrupted.
void handle(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

// The permission bits of a new file, from the umask read once at start:
// umask() can only be read by setting it, which other threads would see.
mode_t new_file_mode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// What a listing says an entry is.
Kind kind_of_type(unsigned char type) {
  switch (type) {
    case DT_DIR: return Kind::folder;
    case DT_LNK: return Kind::link;
    case DT_REG: return Kind::regular;
    default: return Kind::other;
  }
}

// The regular file just opened and what it is; anything else is refused.
// What an opening for reading found instead of a regular file.
base::Error not_a_file(const struct stat& st, const std::string& what) {
  base::Error error = S_ISDIR(st.st_mode) ? failed(what, EISDIR) : base::Error{what, "not a regular file"};
  error.kind = base::Failure::not_a_file;
  return error;
}

base::Result<OpenedFile> regular_only(base::Result<Handle> opened, const std::string& what) {
  if (!opened) return opened.error();
  struct stat st;
  if (fstat(fd_of(opened->get()), &st) != 0) return failed(what);
  if (!S_ISREG(st.st_mode)) return not_a_file(st, what);
  return OpenedFile{std::move(opened.value()), status_from(st)};
}

#if HOST_LINUX_CALLS
// Whether an open file is reached by a path, for linkat, which kernels
// before 6.10 let an unprivileged user link in only by a path; not where
// /proc is not mounted. Looked at once.
bool descriptors_have_paths() {
  static const bool have = access("/proc/self/fd", X_OK) == 0;
  return have;
}

// The name opened for reading only once it is seen to be a regular file:
// a path-only opening (O_PATH), which opens nothing, looked at, then
// opened again for reading through its path in /proc, which is that file
// whatever has taken the name since. A link is followed as LinkWalk
// follows it.
base::Result<OpenedFile> open_seen_regular(int folder, const std::string& name, Links links) {
  const std::string what = "cannot open";
  LinkWalk walk(folder, name, what);
  for (int looked_again = 0;; ++looked_again) {
    base::Result<Handle> path =
        opened_or_failed(openat(walk.folder(), walk.name().c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC), what);
    if (!path) return path.error();
    struct stat st;
    if (fstat(fd_of(path->get()), &st) != 0) return failed(what);
    if (S_ISLNK(st.st_mode)) {
      if (links == Links::dont_follow) return failed(what, ELOOP);
      base::Found<> followed = walk.follow();
      if (followed.failed()) return followed.error();
      // No link by the time its text is read: looked at again, as often as
      // a link would be followed.
      if (followed.absent() && looked_again > kMostLinks) return failed(what, ELOOP);
      continue;
    }
    if (!S_ISREG(st.st_mode)) return not_a_file(st, what);
    const std::string reopened = "/proc/self/fd/" + std::to_string(fd_of(path->get()));
    base::Result<Handle> file = opened_or_failed(open(reopened.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), what);
    if (!file) return file.error();
    return OpenedFile{std::move(file.value()), status_from(st)};
  }
}

// A folder listed with getdents64 straight into a buffer of the caller's:
// fdopendir would ask the descriptor's flags and status first.
struct LinuxDirent {
  ino64_t inode;
  off64_t next;
  unsigned short length;
  unsigned char type;
  char name[];
};

#else
struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using OpenDir = std::unique_ptr<DIR, DirCloser>;
#endif

class PosixFileSystem final : public FileSystem {
 public:
  base::Result<FileStatus> status_in(const Folder& folder, const std::string& name) override {
    return entry_status(fd_of(folder), name.c_str(), "cannot examine");
  }

  base::Result<Resolved> resolve_in(const Folder& folder, const std::string& name) override {
    const std::string what = "cannot examine";
    LinkWalk walk(fd_of(folder), name, what);
    int looked_again = 0;
    for (;;) {
      base::Result<FileStatus> status = entry_status(walk.folder(), walk.name().c_str(), what);
      if (!status) return status.error();
      if (status->kind != Kind::link) {
        Handle held = walk.take_folder();
        std::optional<Folder> elsewhere;
        if (held.valid()) elsewhere = Folder{std::move(held), walk.name()};
        return Resolved{std::move(elsewhere), walk.name(), *status, walk.through_link()};
      }
      base::Found<> followed = walk.follow();
      // A folder on the way that is not there: nothing has the name.
      if (followed.failed() &&
          (followed.error().is(base::Failure::missing) || followed.error().is(base::Failure::not_a_folder)))
        return Resolved{std::nullopt, walk.name(), FileStatus{}, true};
      if (followed.failed()) return followed.error();
      // A name that is no link by the time its text is read is looked at
      // again, as often as a link would be followed.
      if (followed.absent() && ++looked_again > kMostLinks) return failed(what, ELOOP);
    }
  }

  base::Status check_may_write_in(const Folder& folder, const std::string& name) override {
    // The entry itself: a link put in its place is not followed, and a
    // replacement checks what the name leads to before it takes it.
    if (faccessat(fd_of(folder), name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) == 0 || errno == ENOENT) return {};
    const int code = errno;
    const bool denied = code == EACCES || code == EPERM || code == EROFS;
    return denied ? failed("may not write", code).as(base::Failure::read_only) : failed("may not write", code);
  }

  base::Result<Folder> open_root(const std::string& root) override {
    int fd = open(root.empty() ? "." : root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return failed("cannot open folder");
    return Folder{Handle(fd), root};
  }

  base::Result<Folder> open_folder_in(const Folder& parent, const std::string& name, Links links) override {
    base::Result<Handle> opened = open_in(fd_of(parent), name, kFolderFlags, links, "cannot open folder");
    if (!opened) return opened.error();
    return Folder{std::move(opened.value()), name};
  }

  base::Found<> make_folder_in(const Folder& parent, const std::string& name, FolderAccess access) override {
    // Whatever has the name (a dangling link too) makes mkdir fail with
    // EEXIST, and only that means "taken".
    const mode_t mode = access == FolderAccess::private_to_user ? 0700 : 0777;
    if (mkdirat(fd_of(parent), name.c_str(), mode) == 0) return base::present;
    if (errno == EEXIST) return base::absent;
    return failed("cannot create folder");
  }

  base::Result<std::vector<ListedEntry>> list(Folder& folder) override {
    const int fd = fd_of(folder);
    std::vector<ListedEntry> entries;
#if HOST_LINUX_CALLS
    // Read through the folder's own opening, from the top.
    if (folder.listed && lseek(fd, 0, SEEK_SET) != 0) return failed("cannot list");
    folder.listed = true;
    alignas(LinuxDirent) char buffer[32 * 1024];
    for (;;) {
      const long got = syscall(SYS_getdents64, fd, buffer, sizeof buffer);
      if (got < 0 && try_again_after(errno)) continue;
      if (got < 0) return failed("cannot list");
      if (got == 0) break;
      for (long at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const LinuxDirent*>(buffer + at);
        at += entry->length;
        if (base::Status added = add_entry(entries, fd, entry->name, entry->type == DT_UNKNOWN, kind_of_type(entry->type)); !added)
          return added.error();
      }
    }
#else
    // A listing of its own opening, whose position no other holder moves.
    const int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return failed("cannot list");
    OpenDir dir(fdopendir(own));
    if (!dir) {
      base::Error error = failed("cannot list");
      ::close(own);
      return error;
    }
    errno = 0;
    while (dirent* entry = readdir(dir.get())) {
      if (base::Status added = add_entry(entries, own, entry->d_name, entry->d_type == DT_UNKNOWN, kind_of_type(entry->d_type));
          !added)
        return added.error();
      errno = 0;
    }
    if (errno != 0) return failed("cannot list");
#endif
    return entries;
  }

  base::Status remove_folder_in(const Folder& parent, const std::string& name) override {
    if (unlinkat(fd_of(parent), name.c_str(), AT_REMOVEDIR) != 0) return failed("cannot remove");
    return {};
  }

  base::Result<OpenedFile> open_read_in(const Folder& folder, const std::string& name, Links links, Look look) override {
#if HOST_LINUX_CALLS
    if (look == Look::before_opening && descriptors_have_paths()) return open_seen_regular(fd_of(folder), name, links);
#else
    (void)look;
#endif
    return regular_only(open_in(fd_of(folder), name, O_RDONLY | O_NONBLOCK | O_CLOEXEC, links, "cannot open"), "cannot open");
  }

  base::Found<Handle> create_new_in(const Folder& folder, const std::string& name) override {
    const int fd = openat(fd_of(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return Handle(fd);
    if (errno == EEXIST) return base::absent;
    return failed("cannot create a new file");
  }

  base::Found<Handle> create_unnamed_in(const Folder& folder) override {
#if HOST_LINUX_CALLS
    if (descriptors_have_paths()) {
      const int fd = openat(fd_of(folder), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, new_file_mode());
      if (fd >= 0) return Handle(fd);
      // A file system (or a kernel) without such files.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
        return failed("cannot create a new file");
    }
#else
    (void)folder;
#endif
    return base::absent;
  }

  base::Found<> link_new_in(NativeHandle file, const Folder& folder, const std::string& name, Durability durability) override {
#if HOST_LINUX_CALLS
    // Through the descriptor itself, which kernels since 6.10 let any user
    // do for a file of their own without a name; before, only a privileged
    // one (ENOENT otherwise), and everyone through its path in /proc.
    int linked = linkat(fd_of(file), "", fd_of(folder), name.c_str(), AT_EMPTY_PATH);
    if (linked != 0 && (errno == ENOENT || errno == EPERM)) {
      const std::string path = "/proc/self/fd/" + std::to_string(fd_of(file));
      linked = linkat(AT_FDCWD, path.c_str(), fd_of(folder), name.c_str(), AT_SYMLINK_FOLLOW);
    }
    if (linked == 0) {
      if (durability == Durability::synced) sync_names_of(folder);
      return base::present;
    }
    if (errno == EEXIST) return base::absent;
    return failed("cannot link the new file in");
#else
    (void)file, (void)folder, (void)name, (void)durability;
    return base::Error{"cannot link the new file in", "no file without a name is made here"};
#endif
  }

  base::Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) override {
    std::size_t done = 0;
    char* out = static_cast<char*>(buffer);
    while (done < n) {
      ssize_t got = pread(fd_of(file), out + done, n - done, static_cast<off_t>(position + done));
      if (got < 0 && try_again_after(errno)) continue;
      if (got < 0 && errno == EINTR) return interruption_error();
      if (got < 0) return failed("cannot read");
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  base::Status write(NativeHandle file, const void* data, std::size_t n) override {
    const char* in = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t put = ::write(fd_of(file), in, n);
      if (put < 0 && try_again_after(errno)) continue;
      if (put < 0 && errno == EINTR) return interruption_error();
      if (put <= 0) return failed("cannot write");
      in += put;
      n -= static_cast<std::size_t>(put);
    }
    return {};
  }

  base::Result<FileStatus> status_of(NativeHandle file) override {
    struct stat st;
    if (fstat(fd_of(file), &st) != 0) return failed("cannot examine");
    return status_from(st);
  }

  base::Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) override {
    const mode_t mode = permissions ? static_cast<mode_t>(*permissions & 07777) : new_file_mode();
    if (fchmod(fd_of(file), mode) != 0) return failed("cannot set permissions");
    return {};
  }

  base::Status sync(NativeHandle file) override {
    while (fsync(fd_of(file)) != 0)
      if (!try_again_after(errno)) return failed("cannot sync");
    return {};
  }

  void start_writeback(NativeHandle file) override {
#if HOST_LINUX_CALLS
    sync_file_range(fd_of(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    (void)file;  // the final sync does it all
#endif
  }

  std::uint64_t copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) override {
#if HOST_LINUX_CALLS
    off_t at = static_cast<off_t>(position);
    ssize_t moved = copy_file_range(fd_of(from), &at, fd_of(to), nullptr, static_cast<std::size_t>(n), 0);
    return moved > 0 ? static_cast<std::uint64_t>(moved) : 0;
#else
    (void)from, (void)position, (void)to, (void)n;
    return 0;
#endif
  }

  void close(NativeHandle handle) override { ::close(fd_of(handle)); }

  base::Status rename_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                         const std::string& to) override {
    if (renameat(fd_of(from_folder), from.c_str(), fd_of(to_folder), to.c_str()) != 0) return failed("cannot rename");
    sync_names_of(to_folder);
    return {};
  }

  base::Found<> exchange_in(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                            const std::string& b) override {
#if HOST_LINUX_CALLS
    if (renameat2(fd_of(a_folder), a.c_str(), fd_of(b_folder), b.c_str(), RENAME_EXCHANGE) == 0) {
      sync_names_of(b_folder);
      return base::present;
    }
    if (errno != EINVAL && errno != ENOSYS) return failed("cannot rename");
#else
    (void)a_folder, (void)a, (void)b_folder, (void)b;
#endif
    return base::absent;
  }

  base::Found<> rename_new_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                              const std::string& to, Durability durability) override {
    const int source = fd_of(from_folder), target = fd_of(to_folder);
#if HOST_LINUX_CALLS
    // Whatever has the name, a link or a FIFO included, fails it with
    // EEXIST. A file system without the flag (EINVAL) takes the portable way.
    if (renameat2(source, from.c_str(), target, to.c_str(), RENAME_NOREPLACE) == 0) return renamed(to_folder, durability);
    if (errno == EEXIST) return base::absent;
    if (errno != EINVAL && errno != ENOSYS) return failed("cannot rename");
#endif
    // A second name, made only where nothing has it, then the first one
    // removed.
    if (linkat(source, from.c_str(), target, to.c_str(), 0) == 0) {
      if (unlinkat(source, from.c_str(), 0) != 0) return failed("cannot rename");
      return renamed(to_folder, durability);
    }
    if (errno == EEXIST) return base::absent;
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return failed("cannot rename");
    // A file system without hard links (FAT, exFAT): the name is looked at
    // just before the rename, which leaves a moment between the two.
    struct stat st;
    if (fstatat(target, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return base::absent;
    if (errno != ENOENT) return failed("cannot rename");
    if (renameat(source, from.c_str(), target, to.c_str()) != 0) return failed("cannot rename");
    return renamed(to_folder, durability);
  }

  base::Status remove_in(const Folder& folder, const std::string& name) override {
    if (unlinkat(fd_of(folder), name.c_str(), 0) != 0) return failed("cannot remove");
    return {};
  }

 private:
  // Makes the folder's new names themselves durable; a folder that cannot
  // be synced still holds the complete new file.
  static void sync_names_of(const Folder& folder) { fsync(fd_of(folder)); }

  static base::Found<> renamed(const Folder& folder, Durability durability) {
    if (durability == Durability::synced) sync_names_of(folder);
    return base::present;
  }

  // One listed entry, "." and ".." among them; a kind the listing does not
  // tell (DT_UNKNOWN, which some file systems give) is asked of the entry
  // itself.
  static base::Status add_entry(std::vector<ListedEntry>& entries, int folder, const char* name, bool ask, Kind kind) {
    if (ask) {
      base::Result<FileStatus> status = entry_status(folder, name, "cannot list");
      if (!status) return status.error();
      kind = status->kind == Kind::missing ? Kind::other : status->kind;
    }
    entries.push_back({name, kind, false});
    return {};
  }
};

}  // namespace

FileSystem& native_file_system() {
  static PosixFileSystem file_system;
  return file_system;
}

void start_process() {
  (void)new_file_mode();  // read before any thread starts
  (void)running_user();
  (void)running_group();
  main_thread = pthread_self();
  std::signal(SIGXFSZ, SIG_IGN);
  // Set either way, whatever the parent left: a program started with
  // SIGPIPE ignored would otherwise not end when its reader goes.
  std::signal(SIGPIPE, closed_pipe_ends_process() ? SIG_DFL : SIG_IGN);
  handle(SIGALRM, on_nudge);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction found {};
    sigaction(signal, nullptr, &found);
    if (found.sa_handler == SIG_IGN) continue;  // started immune to it: stay so
    handle(signal, on_interruption);
  }
}

bool reader_has_gone(int code) { return code == EPIPE; }

// A terminal takes the UTF-8 bytes themselves.
void output_bytes_as_they_are() {}
void input_bytes_as_they_are() {}

NativeHandle standard_output_handle() { return STDOUT_FILENO; }

bool output_is_terminal() { return isatty(STDOUT_FILENO) == 1; }

bool is_console(Stream) { return false; }
base::Status write_to_console(Stream, std::string_view) {
  return base::Error{"cannot write to the console", "no stream is a console of characters here"};
}

void pass_interruption(std::thread& thread, int signal) {
  // The handler only notes the signal again; the call it lands in fails
  // with EINTR, as an interruption, and is not tried again.
  pthread_kill(thread.native_handle(), signal);
}

void end_by_interruption(int signal) {
  // Standard output is not flushed: what it still holds is lost, as the
  // signal would lose it, rather than wait on a pipe that nobody reads.
  std::signal(signal, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

base::Result<std::vector<std::string>> command_line_words(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

base::Found<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return base::absent;
  return std::string(value);
}

std::size_t files_the_process_may_open() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
  return static_cast<std::size_t>(limit.rlim_cur);
}

PathRules host_path_rules() { return kRules; }

bool folded_alike(std::string_view, std::string_view) { return false; }

std::uint32_t writable_by_owner(std::uint32_t permissions) { return permissions | S_IWUSR; }

bool lends_permissions(const FileStatus& file) {
  const mode_t masked_writes = (S_IWGRP | S_IWOTH) & ~new_file_mode();
  return file.owned_by_user && (file.permissions & masked_writes) == 0;
}

}  // namespace host::platform
