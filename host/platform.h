// The one per-host interface: the raw calls that differ from host to host.
// Each host's folder (posix/, windows/) implements it once; everything that
// is the same on every host (listing order, path rules, buffering, safe
// replacement) is written once above it, in host/; rules that need no host
// at all (wildcards, case folding, safe names, text lines) are in dos/.
// Internal to host/: the programs use files.h, folders.h, path.h.
//
// Paths given here are in the host's form (path.h); names are one
// component. A failing call returns an Error whose reason it captured at
// once (errno, GetLastError), never to be read back later.
//
// Calls may come from several threads at once (a merge unpacks on a few
// while it packs), each on files and handles of its own: an implementation
// guards what its calls share, such as what it has learnt about names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/result.h"

namespace host::platform {

// A descriptor on POSIX, a HANDLE on Windows.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

// Owns one open file or folder of the host and closes it when it goes.
class Handle {
 public:
  Handle() = default;
  explicit Handle(NativeHandle native) : native_(native) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : native_(other.release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      native_ = other.release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  NativeHandle get() const { return native_; }
  bool valid() const { return native_ != kNoHandle; }
  NativeHandle release() {
    NativeHandle native = native_;
    native_ = kNoHandle;
    return native;
  }
  void reset();

 private:
  NativeHandle native_ = kNoHandle;
};

// An open folder, held so that it cannot lead elsewhere while the program
// works in it (POSIX: files are reached relative to its descriptor; Windows:
// it is held open without delete sharing, so it cannot be renamed or
// removed, and files are reached by its path).
struct Folder {
  Handle handle;
  std::string path;  // as it was opened, in the host's form
};

enum class Kind : std::uint8_t { missing, regular, folder, link, other };

// Tells that two names are one file.
struct Identity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool operator==(const Identity&) const = default;
};

struct FileStatus {
  Kind kind = Kind::missing;
  std::uint64_t size = 0;
  Identity identity;
  // What a replacement keeps: the mode bits on POSIX, the attributes
  // (read-only among them) on Windows.
  std::uint32_t permissions = 0;
  bool owned_by_user = true;  // POSIX: the owner is this process's user
};

// One entry of a folder as the host lists it. `kind` is the entry's own
// (a link is a link); `hidden` is Windows' hidden or system attribute.
struct ListedEntry {
  std::string name;
  Kind kind = Kind::other;
  std::uint64_t size = 0;
  bool hidden = false;
};

// The rules of the pure DOS-path mapping for this host (path.h).
struct PathRules {
  char separator = '/';
  // POSIX: a leading drive "X:" becomes the folder /mnt/x; Windows keeps it.
  bool drive_as_mount = true;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Names ---
  // The path with every existing component in its on-disk spelling: on a
  // host whose file system tells case apart, the exact name when it exists,
  // else the first in byte order that equals it after folding A-Z; on one
  // that does not, the spelling the listing reports for the last component.
  virtual std::string resolve(const std::string& path) = 0;
  // Forgets what the host has learnt about folders (tests).
  virtual void forget_names() = 0;
  // What the path names; Kind::missing (not a failure) when nothing does.
  // A final link is followed only when asked.
  virtual Result<FileStatus> status(const std::string& path, bool follow_link) = 0;
  // The entry of an open folder, never following a link.
  virtual Result<FileStatus> status_in(const Folder& folder, const std::string& name) = 0;
  // The path a link finally names, existing or not (a dangling link's
  // target included); the path itself when it is no link.
  virtual Result<std::string> link_target(const std::string& path) = 0;
  // Fails, with the host's reason, when the user may not write the
  // existing file; succeeds when there is none.
  virtual Status check_may_write(const std::string& path) = 0;
  virtual std::optional<std::string> environment(const char* name) = 0;

  // --- Folders ---
  virtual Result<Folder> open_folder(const std::string& path) = 0;
  // Creates the folder in one atomic call, private to the user (0700), and
  // opens it, checking that what was opened is the folder just made: not a
  // link, a folder, owned by the user, empty. Fails when the name is taken.
  virtual Result<Folder> make_private_folder(const std::string& path) = 0;
  // Every entry in the host's own order, "." and ".." included.
  virtual Result<std::vector<ListedEntry>> list(const Folder& folder) = 0;
  // Removes the empty folder `name` of `parent` only while that name still
  // is the folder with this identity: a link or another folder that has
  // taken its name is left alone.
  virtual Status remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) = 0;

  // --- Files ---
  // Opening never blocks, and only a regular file (after following links)
  // opens; anything else fails as a file that cannot be opened.
  virtual Result<Handle> open_read(const std::string& path) = 0;
  virtual Result<Handle> open_read_in(const Folder& folder, const std::string& name) = 0;
  // Creates or truncates the file in place, for writing.
  virtual Result<Handle> create(const std::string& path) = 0;
  // Creates or truncates a file of an open folder, never through a link.
  virtual Result<Handle> create_in(const Folder& folder, const std::string& name) = 0;
  // Creates a new file named `prefix` and a unique ending in the folder;
  // its name goes to `name`.
  virtual Result<Handle> create_unique_in(const Folder& folder, const std::string& prefix, std::string& name) = 0;
  // Up to n bytes at the position (fewer only at the end of the file).
  virtual Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) = 0;
  // All n bytes at the file's own position, or a failure.
  virtual Status write(NativeHandle file, const void* data, std::size_t n) = 0;
  virtual Result<FileStatus> status_of(NativeHandle file) = 0;
  // Gives the file these permissions (a FileStatus::permissions value), or
  // without one those of a newly created file.
  virtual Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) = 0;
  virtual Status sync(NativeHandle file) = 0;
  // Starts writing the file's data to the disk without waiting for it.
  virtual void start_writeback(NativeHandle file) = 0;
  // Copies up to n bytes from `from` at the position to `to` at its own
  // position, inside the operating system; the bytes copied, 0 where it
  // cannot (the caller then copies them itself).
  virtual std::uint64_t copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) = 0;
  virtual void close(NativeHandle handle) = 0;
  // Renames `from` over `to` in one step, both in the folder, and makes the
  // rename durable.
  virtual Status rename_in(const Folder& folder, const std::string& from, const std::string& to) = 0;
  virtual Status remove_in(const Folder& folder, const std::string& name) = 0;

  // --- The process ---
  // Before any work: a write past a file-size limit or to a closed pipe
  // fails instead of killing the program, and an interruption (SIGINT,
  // SIGTERM, SIGHUP; Ctrl-C or a closed console) only calls
  // note_interruption() (interruption.h).
  virtual void start_process() = 0;
  // Ends the process as the interruption would have ended it.
  virtual void end_by_interruption(int signal) = 0;
};

// The host's platform, or the one a test has put in its place.
Platform& current();
// Puts a platform in place of the host's (tests); nullptr restores it.
void replace_for_testing(Platform* platform);
// The host's own, whatever is in place.
Platform& native();

PathRules host_path_rules();

}  // namespace host::platform
