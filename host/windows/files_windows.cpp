// Files on Windows: CreateFile with sharing modes that let no one else
// write while the program does, reads at a position, whole writes, and
// replacement by MoveFileEx.
#include <windows.h>

#include <algorithm>

#include "host/interruption.h"
#include "host/windows/windows_platform.h"

namespace host::platform::windows {

namespace {

// Only a file on a disk (no device such as CON or NUL, no pipe) that is no
// folder and no link counts as a file; the handle is closed otherwise.
base::Result<OpenedFile> only_disk_file(OwnedHandle handle, const std::string& what) {
  base::Result<FileStatus> status = status_of_handle(handle.get(), what);
  if (!status) return status.error();
  if (status->kind != Kind::regular) return base::Error{what, "not a regular file", base::Failure::not_a_file};
  return OpenedFile{handle.to_seam(), *status};
}

// The flags that open the name itself, not what a final link leads to,
// unless the link is to be followed.
DWORD link_flags(Links links) { return links == Links::follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT; }

// The failure of a read or write that has just failed: an interruption
// when Ctrl-C broke it off (the handler cancels the main thread's waiting
// call), else the system's reason.
base::Error failed_transfer(const std::string& what) {
  const DWORD code = GetLastError();
  if (code == ERROR_OPERATION_ABORTED && interrupted()) return interruption_error();
  return error_of(what, code);
}

}  // namespace

base::Result<OpenedFile> WindowsFileSystem::open_read_in(const Folder& folder, const std::string& name, Links links,
                                                        Look) {
  // Every kind of sharing: reading keeps no one from writing, renaming or
  // removing the file meanwhile, and what this opening reads stays its own.
  const base::Result<std::wstring> path = path_in(folder, name, "cannot open");
  if (!path) return path.error();
  OwnedHandle handle(CreateFileW(path->c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | link_flags(links), nullptr));
  if (!handle.valid()) return last_error("cannot open");
  return only_disk_file(std::move(handle), "cannot open");
}

base::Found<Handle> WindowsFileSystem::create_new_in(const Folder& folder, const std::string& name) {
  // Others may read it meanwhile, but no one write it; delete sharing, so
  // that the new file can be renamed over its target, or removed, while it
  // is still open. Whatever has the name, in any case, fails CREATE_NEW.
  const base::Result<std::wstring> path = path_in(folder, name, "cannot create a new file");
  if (!path) return path.error();
  OwnedHandle handle(CreateFileW(path->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.valid()) return handle.to_seam();
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return base::absent;
  return error_of("cannot create a new file", code);
}

base::Result<std::size_t> WindowsFileSystem::read_at(NativeHandle file, void* buffer, std::size_t n, std::uint64_t position) {
  std::size_t done = 0;
  while (done < n) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(position + done);
    at.OffsetHigh = static_cast<DWORD>((position + done) >> 32);
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(to_handle(file), static_cast<char*>(buffer) + done, wanted, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return failed_transfer("cannot read");
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

base::Status WindowsFileSystem::write(NativeHandle file, const void* data, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(n - done, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(to_handle(file), static_cast<const char*>(data) + done, wanted, &wrote, nullptr))
      return failed_transfer("cannot write");
    if (wrote == 0) return error_of("cannot write", ERROR_DISK_FULL);
    done += wrote;
  }
  return {};
}

base::Result<FileStatus> WindowsFileSystem::status_of(NativeHandle file) { return status_of_handle(to_handle(file), "cannot examine"); }

base::Status WindowsFileSystem::set_permissions(NativeHandle file, std::optional<std::uint32_t> permissions) {
  // A new file already has what a new file gets.
  if (!permissions) return {};
  FILE_BASIC_INFO info{};  // times left at 0: unchanged
  info.FileAttributes = (*permissions & kKeptAttributes) ? (*permissions & kKeptAttributes) : FILE_ATTRIBUTE_NORMAL;
  if (!SetFileInformationByHandle(to_handle(file), FileBasicInfo, &info, sizeof info))
    return last_error("cannot set permissions");
  return {};
}

base::Status WindowsFileSystem::sync(NativeHandle file) {
  if (!FlushFileBuffers(to_handle(file))) return last_error("cannot sync");
  return {};
}

void WindowsFileSystem::close(NativeHandle handle) { CloseHandle(to_handle(handle)); }

base::Status WindowsFileSystem::rename_in(const Folder& from_folder, const std::string& from, const Folder& to_folder,
                                         const std::string& to) {
  // `to` is the spelling the folder lists (folds_case): renamed onto
  // "records.txt", a "RECORDS.TXT" keeps its case.
  constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  const base::Result<std::wstring> source = path_in(from_folder, from, "cannot rename");
  if (!source) return source.error();
  const base::Result<std::wstring> target = path_in(to_folder, to, "cannot rename");
  if (!target) return target.error();
  // A file another program holds open is not replaced either: Windows
  // refuses it, and the programs close their own readings first.
  if (!MoveFileExW(source->c_str(), target->c_str(), kReplace)) return last_error("cannot rename");
  return {};
}

base::Found<> WindowsFileSystem::rename_new_in(const Folder& from_folder, const std::string& from,
                                              const Folder& to_folder, const std::string& to, Durability durability) {
  // Without MOVEFILE_REPLACE_EXISTING, anything that has the name, in any
  // case, fails the move.
  const base::Result<std::wstring> source = path_in(from_folder, from, "cannot rename");
  if (!source) return source.error();
  const base::Result<std::wstring> target = path_in(to_folder, to, "cannot rename");
  if (!target) return target.error();
  const DWORD flags = durability == Durability::synced ? MOVEFILE_WRITE_THROUGH : 0;
  if (MoveFileExW(source->c_str(), target->c_str(), flags)) return base::present;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return base::absent;
  return error_of("cannot rename", code);
}

base::Status WindowsFileSystem::remove_in(const Folder& folder, const std::string& name) {
  const base::Result<std::wstring> path = path_in(folder, name, "cannot remove");
  if (!path) return path.error();
  if (!DeleteFileW(path->c_str())) return last_error("cannot remove");
  return {};
}

}  // namespace host::platform::windows
