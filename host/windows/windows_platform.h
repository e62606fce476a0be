// The host seam on the native Windows API (the A functions: the programs
// handle names as bytes), and what its files share: handles as the seam
// carries them, paths joined the Windows way, failures worded by the system.
#pragma once

#include <windows.h>

#include <string>

#include "host/platform.h"
#include "host/result.h"

namespace host::platform::windows {

inline HANDLE to_handle(NativeHandle native) { return reinterpret_cast<HANDLE>(native); }
inline NativeHandle to_native(HANDLE handle) { return reinterpret_cast<NativeHandle>(handle); }

// What a replacement keeps of the file it replaces; the read-only
// attribute stands for the permission bits.
inline constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

// The system's words for an error code, without the line end.
std::string reason_for(DWORD code);
// The failure of the call just made, its reason taken from GetLastError at
// once, before anything else can change it.
Error last_error(std::string what);
// A failure with a reason of the system's that the call itself did not set.
Error error_of(std::string what, DWORD code);

// The path of a name in a folder; "" stands for the current folder.
std::string join(const std::string& folder, const std::string& name);

// Whether a reparse point of this tag makes a name lead elsewhere (a
// symbolic link, a junction); other kinds (cloud placeholders, deduplicated
// files) are ordinary files to their users.
bool is_link_tag(DWORD tag);

// Whether the error says that nothing has the name.
bool is_missing(DWORD code);

// A handle of a file or folder opened only to be asked about (no data
// access, so no one's sharing mode stands in the way), `flags` added to the
// backup semantics that folders need. An empty path names nothing, as on
// POSIX.
HANDLE open_to_query(const std::string& path, DWORD flags);
// What an open handle is.
Result<FileStatus> status_of_handle(HANDLE handle, const std::string& what);

class WindowsPlatform final : public Platform {
 public:
  std::string resolve(const std::string& path) override;
  void forget_names() override {}  // the file system itself matches names
  Result<FileStatus> status(const std::string& path, bool follow_link) override;
  Result<FileStatus> status_in(const Folder& folder, const std::string& name) override;
  Result<std::string> link_target(const std::string& path) override;
  Status check_may_write(const std::string& path) override;
  std::optional<std::string> environment(const char* name) override;

  Result<Folder> open_folder(const std::string& path) override;
  Result<Folder> make_private_folder(const std::string& path) override;
  Result<std::vector<ListedEntry>> list(const Folder& folder) override;
  Status remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) override;

  Result<Handle> open_read(const std::string& path) override;
  Result<Handle> open_read_in(const Folder& folder, const std::string& name) override;
  Result<Handle> create(const std::string& path) override;
  Result<Handle> create_in(const Folder& folder, const std::string& name) override;
  Result<Handle> create_unique_in(const Folder& folder, const std::string& prefix, std::string& name) override;
  Result<std::size_t> read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) override;
  Status write(NativeHandle file, const void* data, std::size_t n) override;
  Result<FileStatus> status_of(NativeHandle file) override;
  Status set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) override;
  Status sync(NativeHandle file) override;
  void start_writeback(NativeHandle) override {}  // FlushFileBuffers at the end does it all
  std::uint64_t copy_in_kernel(NativeHandle, std::uint64_t, NativeHandle, std::uint64_t) override { return 0; }
  void close(NativeHandle handle) override;
  Status rename_in(const Folder& folder, const std::string& from, const std::string& to) override;
  Status remove_in(const Folder& folder, const std::string& name) override;

  void start_process() override;
  [[noreturn]] void end_by_interruption(int signal) override;
};

}  // namespace host::platform::windows
