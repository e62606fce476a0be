// The host's file system on the native Windows API, and what its files
// share: handles as the seam carries them and as this layer owns them,
// paths joined the Windows way, failures worded by the system, names
// converted between the UTF-8 the programs keep and the UTF-16 of the
// system's wide (W) calls, the only ones this layer makes with a name. The
// process's own calls are in process_windows.cpp.
//
// A Folder is held open without delete sharing, so that it can be neither
// renamed nor removed while it is held, and a name in it is reached by
// joining the folder's path (which the code above the seam keeps: a
// relative one stays relative to the current folder, "" is the current
// folder itself).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "host/platform.h"
#include "base/result.h"

namespace host::platform::windows {

inline HANDLE to_handle(NativeHandle native) { return reinterpret_cast<HANDLE>(native); }
inline NativeHandle to_native(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// Owns a handle of the system (CreateFile's) and closes
// it when it goes; INVALID_HANDLE_VALUE, as CreateFile fails, owns nothing.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = other.release();
    }
    return *this;
  }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }
  // Hands the handle over to the seam's owner.
  Handle to_seam() { return Handle(to_native(release())); }
  void reset() {
    if (valid()) CloseHandle(release());
  }

 private:
  HANDLE handle_;
};

// What a replacement keeps of the file it replaces; the read-only
// attribute stands for the permission bits.
inline constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The system's words for an error code, without the line end.
std::string reason_for(DWORD code);
// The failure of the call just made, its reason taken from GetLastError at
// once, before anything else can change it.
base::Error last_error(std::string what);
// A failure with this code of the system's; its kind (base/result.h:
// missing, not_a_folder) is set from it.
base::Error error_of(std::string what, DWORD code);

// A name (or path) of the programs, UTF-8, as the system's UTF-16, and
// back. Each is converted exactly or refused as a failure of `what`: bytes
// that are no UTF-8, and UTF-16 with an unpaired surrogate (which a
// Windows name may hold and UTF-8 cannot), never become a "best fit"
// spelling or a '?', which would name another file.
base::Result<std::wstring> to_wide(std::string_view utf8, const std::string& what);
base::Result<std::string> to_utf8(std::wstring_view wide, const std::string& what);
// Text for a console (WriteConsoleW): the UTF-8 as UTF-16, a byte that is
// no UTF-8 (a member name from an old archive) shown as U+FFFD, since a
// console line is only read, never taken for a name.
std::wstring console_text(std::string_view utf8);

// The path of a name in a folder; "" stands for the current folder.
std::string join(const std::string& folder, const std::string& name);
// The path that reaches the name of a held folder, for a wide call made
// to do `what`. Win32 drops the spaces and dots that end a path ("x "
// would open "x"): a name that ends in either is reached by the extended
// form (\\?\), which takes every name as it is. So is a path whose full
// form is longer than every call of Win32 takes plainly, up to the
// system's 32,767 characters.
base::Result<std::wstring> path_in(const Folder& folder, const std::string& name, const std::string& what);

// Whether a reparse point of this tag makes a name lead elsewhere (a
// symbolic link, a junction); other kinds (cloud placeholders, deduplicated
// files) are ordinary files to their users.
bool is_link_tag(DWORD tag);

// Whether the handle is a console's (GetConsoleMode succeeds on it).
bool is_console(HANDLE handle);

// Whether Win32 takes the path for a device (NUL, AUX, COM1, LPT9, CON,
// CONIN$ and the like, whatever folder it is in or extension it has),
// and so never reaches the entry that has the name.
bool names_a_device(const std::wstring& path);

// Whether the error says that nothing has the name (or a folder on the
// way to it is not there).
bool is_missing(DWORD code);

// A file or folder opened only to be asked about (no data access, so no
// one's sharing mode stands in the way), `flags` added to the backup
// semantics that folders need. Invalid when it cannot be opened, the
// reason left in GetLastError.
OwnedHandle open_to_query(const std::wstring& path, DWORD flags);
// What an open handle is.
base::Result<FileStatus> status_of_handle(HANDLE handle, const std::string& what);
// The path the open file has, as the system names it after every link:
// a DOS path from a drive's root or a share's.
base::Result<std::string> final_path_of(HANDLE handle, const std::string& what);

// The folder at the path (`opened_as`, for the wide call), held, with the
// path it is known by above the seam; `flags` are added to the backup
// semantics that opening a folder needs. Anything but a folder there is
// refused as not a folder.
base::Result<Folder> held_folder(const base::Result<std::wstring>& opened_as, std::string path, DWORD flags,
                                 const std::string& what);

class WindowsFileSystem final : public FileSystem {
 public:
  base::Result<FileStatus> status_in(const Folder& folder, const std::string& name) override;
  base::Result<Resolved> resolve_in(const Folder& folder, const std::string& name) override;
  base::Status check_may_write_in(const Folder& folder, const std::string& name) override;

  base::Result<Folder> open_root(const std::string& root) override;
  base::Result<Folder> open_folder_in(const Folder& parent, const std::string& name, Links links) override;
  base::Found<> make_folder_in(const Folder& parent, const std::string& name, FolderAccess access) override;
  base::Result<std::vector<ListedEntry>> list(Folder& folder) override;
  base::Status remove_folder_in(const Folder& parent, const std::string& name) override;

  // Windows keeps no FIFOs in folders, and a device is no name of a
  // folder: every look is a look after opening.
  base::Result<OpenedFile> open_read_in(const Folder& folder, const std::string& name, Links links, Look) override;
  base::Found<Handle> create_new_in(const Folder& folder, const std::string& name) override;
  // Windows makes no file without a name.
  base::Found<Handle> create_unnamed_in(const Folder&) override { return base::absent; }
  base::Found<> link_new_in(NativeHandle, const Folder&, const std::string&, Durability) override {
    return base::Error{"cannot link the new file in", "no file without a name is made here"};
  }
  base::Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) override;
  base::Status write(NativeHandle file, const void* data, std::size_t n) override;
  base::Result<FileStatus> status_of(NativeHandle file) override;
  base::Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) override;
  base::Status sync(NativeHandle file) override;
  void start_writeback(NativeHandle) override {}  // FlushFileBuffers at the end does it all
  std::uint64_t copy_in_kernel(NativeHandle, std::uint64_t, NativeHandle, std::uint64_t) override { return 0; }
  void close(NativeHandle handle) override;

  base::Status rename_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                         const std::string& to) override;
  // Windows has no rename that swaps two names.
  base::Found<> exchange_in(const Folder&, const std::string&, const Folder&, const std::string&) override {
    return base::absent;
  }
  base::Found<> rename_new_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                              const std::string& to, Durability durability) override;
  base::Status remove_in(const Folder& folder, const std::string& name) override;
};

}  // namespace host::platform::windows
