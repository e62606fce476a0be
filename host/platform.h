// The per-host interface to the file system: the raw calls on files and
// folders that differ from host to host. Each host's folder (posix/,
// windows/) implements it once, beside the calls on the process itself
// (process.h); a test may put a file system of its own in its place.
// Everything that is the same on every host (listing order, path rules,
// buffering, safe replacement) is written once above it, in host/; rules
// that need no host at all (wildcards, case folding, safe names, text
// lines) are in dos/. Internal to host/: the programs use files.h,
// folders.h, path.h.
//
// Names given here are one component, in a folder held open: nothing but
// a root is ever looked up by a path. A failing call returns an Error
// whose reason it captured at once (errno, GetLastError), never to be read
// back later.
//
// Calls may come from several threads at once (Lapledger's report readers,
// lapledger/ordered_read_ahead.h), each on files and handles of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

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
  // Whether it has been listed through this opening, whose position a
  // listing then moves (POSIX): a later listing starts again from the top.
  // The caller keeps listings of one Folder apart (host/folders.h does).
  bool listed = false;
};

enum class Kind : std::uint8_t { missing, regular, folder, link, other };

// What a call does with a name that is a link: follows it to what it leads
// to, or takes the link itself. The calls that follow a link follow only
// links that may be trusted (FileStatus::trusted_owner), on the way as at
// the end: one that another user owns fails them with
// Failure::foreign_link ("it is a link owned by another user"), so that a
// link planted in a shared folder never leads a program to the user's own
// files, for reading or for writing.
enum class Links : std::uint8_t { follow, dont_follow };

// How an opening for reading makes sure that it has a regular file: by
// looking at what it opened (a FIFO or a device is then opened, without
// blocking, only to be refused and closed), or, where the host can (Linux
// with /proc), by looking before anything is opened for reading, at two
// calls more: a FIFO that another user puts in a file's place never sees
// a reader, and a device is never opened.
enum class Look : std::uint8_t { after_opening, before_opening };

// Whether a new name is made durable at once (its folder synced), or left
// to the system's own write-back, as tar and cp leave the files they make.
enum class Durability : std::uint8_t { synced, unsynced };

// Who may use a new folder: the user alone (0700 on POSIX), or whoever any
// new folder lets in (POSIX: 0777 less the umask). Windows gives a new
// folder the access of the one it is made in, either way.
enum class FolderAccess : std::uint8_t { private_to_user, as_any_new_folder };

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
  // When the content last changed, in seconds since 1970-01-01 UTC.
  std::int64_t modified = 0;
  // The owner is the running user or the administrator (POSIX: root): a
  // link of such an owner may be followed. Always true where the host
  // keeps no owners that another local user could plant.
  bool trusted_owner = true;
  // The owner is the running user: a replacement keeps the permission
  // bits only of a file of the user's own. Always true where the host
  // keeps no such owners.
  bool owned_by_user = true;
};

// A file opened for reading, and what it was when it was opened.
struct OpenedFile {
  Handle handle;
  FileStatus status;
};

// Where a name leads through every link that may be trusted: the folder
// that holds the last name (none: the folder the name was looked up in),
// that name, and what the entry of that name is (never a link;
// Kind::missing when nothing has it).
struct Resolved {
  std::optional<Folder> elsewhere;
  std::string name;
  FileStatus found;
  // A link was followed on the way: a name that leads to nothing then is a
  // link to a file that does not exist.
  bool through_link = false;
};

// One entry of a folder as the host lists it. `kind` is the entry's own
// (a link is a link); `hidden` is Windows' hidden or system attribute.
struct ListedEntry {
  std::string name;
  Kind kind = Kind::other;
  bool hidden = false;
};

// The rules of the pure DOS-path mapping for this host (path.h).
struct PathRules {
  char separator = '/';
  // POSIX: a leading drive "X:" becomes the folder /mnt/x; Windows keeps it.
  bool drive_as_mount = true;
  // The file system itself matches names without regard to case (Windows):
  // any spelling opens the file, and only a listing tells its own.
  bool folds_case = false;
  // A path the user types loses the dots and blanks that end its names, as
  // Win32 drops them: "HOMETOWN.DAT." is HOMETOWN.DAT (Windows).
  bool trims_name_ends = false;
};

// The raw calls of a host: each one system call, or the few that one step
// takes on that host, and no rule that is the same on every host (those
// are in files.h and folders.h). Every name is one component of a folder
// held open: only a root (open_root) is reached by a path.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // --- Names ---
  // What the entry of the name is, a link not followed; Kind::missing
  // (not a failure) when nothing has the name.
  virtual base::Result<FileStatus> status_in(const Folder& folder, const std::string& name) = 0;
  // Where the name leads, following only links that may be trusted, one
  // at a time, no more of them than the system itself follows: the one
  // resolution of a name, for writing it as for asking what it is.
  virtual base::Result<Resolved> resolve_in(const Folder& folder, const std::string& name) = 0;
  // Fails, with the host's reason, when the user may not write the file
  // of the name (the entry itself, a link not followed); succeeds when
  // nothing has the name.
  virtual base::Status check_may_write_in(const Folder& folder, const std::string& name) = 0;

  // --- Folders ---
  // The folder a path in the host's form starts from (path.h,
  // split_root): the file system's or a drive's root, or the current
  // folder for "".
  virtual base::Result<Folder> open_root(const std::string& root) = 0;
  // The folder `name` of an open folder; a final link followed only when
  // asked.
  virtual base::Result<Folder> open_folder_in(const Folder& parent, const std::string& name, Links links) = 0;
  // Makes the folder `name`, in one atomic call; absent when anything has
  // the name (a dangling link too).
  virtual base::Found<> make_folder_in(const Folder& parent, const std::string& name, FolderAccess access) = 0;
  // Every entry in the host's own order, "." and ".." included.
  virtual base::Result<std::vector<ListedEntry>> list(Folder& folder) = 0;
  // Removes the empty folder `name` (or a link that has its name).
  virtual base::Status remove_folder_in(const Folder& parent, const std::string& name) = 0;

  // --- Files ---
  // Opening never blocks, and only a regular file opens; anything else
  // fails as a file that cannot be opened ("not a regular file"). A final
  // link is followed only when asked.
  virtual base::Result<OpenedFile> open_read_in(const Folder& folder, const std::string& name, Links links,
                                                Look look) = 0;
  // Creates the file `name` for writing, only where nothing has the name:
  // absent when something has it. Private to the user until it is given
  // its permissions (POSIX: 0600).
  virtual base::Found<Handle> create_new_in(const Folder& folder, const std::string& name) = 0;
  // Creates a file for writing that has no name yet, with the permissions
  // of a new file, which nobody else can open before it is linked in;
  // absent where the host or its file system has no such files.
  virtual base::Found<Handle> create_unnamed_in(const Folder& folder) = 0;
  // Gives the file that has no name yet the name `name` of the folder, only
  // where nothing has it: absent, and nothing named, when something has
  // it. Made durable at once when asked.
  virtual base::Found<> link_new_in(NativeHandle file, const Folder& folder, const std::string& name,
                                    Durability durability) = 0;
  // Up to n bytes at the position (fewer only at the end of the file). A
  // read that an interruption breaks fails with interruption_error().
  virtual base::Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) = 0;
  // All n bytes at the file's own position, or a failure.
  virtual base::Status write(NativeHandle file, const void* data, std::size_t n) = 0;
  virtual base::Result<FileStatus> status_of(NativeHandle file) = 0;
  // Gives the file these permissions (a FileStatus::permissions value), or
  // without one those of a newly created file.
  virtual base::Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) = 0;
  virtual base::Status sync(NativeHandle file) = 0;
  // Starts writing the file's data to the disk without waiting for it.
  virtual void start_writeback(NativeHandle file) = 0;
  // Copies up to n bytes from `from` at the position to `to` at its own
  // position, inside the operating system; the bytes copied, 0 where it
  // cannot (the caller then copies them itself).
  virtual std::uint64_t copy_in_kernel(NativeHandle from, std::uint64_t position, NativeHandle to, std::uint64_t n) = 0;
  virtual void close(NativeHandle handle) = 0;

  // --- Replacing ---
  // The renames move a name from one folder to another of the same file
  // system (or within one folder): a new file goes from the private folder
  // it was written in to its target's.
  // Renames `from` of the first folder over `to` of the second in one
  // step, and makes the rename durable.
  virtual base::Status rename_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                                 const std::string& to) = 0;
  // Swaps the name `a` of the first folder and `b` of the second in one
  // step, and makes it durable: absent, and nothing swapped, where the
  // host or its file system cannot.
  virtual base::Found<> exchange_in(const Folder& a_folder, const std::string& a, const Folder& b_folder,
                                    const std::string& b) = 0;
  // Renames `from` of the first folder to `to` of the second, only where
  // nothing has `to` (a dangling link included), in one step: absent, and
  // nothing renamed, when something has it. Made durable at once when
  // asked.
  virtual base::Found<> rename_new_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                                      const std::string& to, Durability durability) = 0;
  virtual base::Status remove_in(const Folder& folder, const std::string& name) = 0;
};

// The host's file system, or the one a test has put in its place.
FileSystem& file_system();
// Puts a file system in place of the host's (tests); nullptr restores it.
void replace_file_system_for_testing(FileSystem* file_system);
// The host's own, whatever is in place.
FileSystem& native_file_system();

// What each host defines once, with no call to the file system.
PathRules host_path_rules();
// Whether the file system takes two names that differ for one, opening
// either by the other: Windows folds the case of every letter its table
// gives an upper case ("ä" is "Ä"); POSIX folds nothing. The programs' own
// folding of A-Z is above the seam (folders.h).
bool folded_alike(std::string_view a, std::string_view b);
// The permissions (a FileStatus::permissions value) with what their owner
// needs to write the file: the owner's write bit set (POSIX), the
// read-only attribute cleared (Windows).
std::uint32_t writable_by_owner(std::uint32_t permissions);
// Whether a file lends its permissions to a new file of the user's (a
// replacement, a backup): only a file of the user's own that others may
// write no more than the user's umask lets a new file be written (POSIX;
// on Windows every file's attributes are lent). An attacker's 0666 file,
// or one of the user's that was made so, would else make the user's new
// bytes readable and writable by all.
bool lends_permissions(const FileStatus& file);

}  // namespace host::platform
