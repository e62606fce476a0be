// Names and what they stand for, on Windows; the pieces of the seam that
// each host defines once.
#include <windows.h>

#include <memory>

#include "host/path.h"
#include "host/windows/windows_platform.h"

namespace host::platform {

FileSystem& native_file_system() {
  static windows::WindowsFileSystem file_system;
  return file_system;
}

// The file system matches names without regard to case: only a listing
// tells a name's own spelling.
PathRules host_path_rules() {
  return {.separator = '\\', .drive_as_mount = false, .folds_case = true, .trims_name_ends = true};
}

bool folded_alike(std::string_view a, std::string_view b) {
  if (a == b) return false;
  const base::Result<std::wstring> first = windows::to_wide(a, ""), second = windows::to_wide(b, "");
  // The system's own table of upper cases, the one its file systems fold by.
  return first && second &&
         CompareStringOrdinal(first->data(), static_cast<int>(first->size()), second->data(),
                              static_cast<int>(second->size()), TRUE) == CSTR_EQUAL;
}

// The read-only attribute stands for the owner's write permission.
std::uint32_t writable_by_owner(std::uint32_t permissions) { return permissions & ~FILE_ATTRIBUTE_READONLY; }

// Windows keeps no owners another local user could plant, and no bits that
// let others write: the attributes (read-only among them) are always lent.
bool lends_permissions(const FileStatus&) { return true; }

}  // namespace host::platform

namespace host::platform::windows {

namespace {

// Frees what the system allocated with LocalAlloc for the caller.
struct LocalFreer {
  void operator()(void* memory) const { LocalFree(memory); }
};

}  // namespace

std::string reason_for(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owned(text);
  base::Result<std::string> words = length ? to_utf8(std::wstring_view(text, length), "") : base::Error{};
  std::string reason = length && words ? std::move(words.value()) : "error " + std::to_string(code);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ')) reason.pop_back();
  return reason;
}

base::Error last_error(std::string what) {
  const DWORD code = GetLastError();
  return error_of(std::move(what), code);
}

base::Error error_of(std::string what, DWORD code) {
  base::Error error{std::move(what), reason_for(code)};
  if (is_missing(code)) error.kind = base::Failure::missing;
  if (code == ERROR_DIRECTORY) error.kind = base::Failure::not_a_folder;
  return error;
}

base::Result<std::wstring> to_wide(std::string_view utf8, const std::string& what) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length <= 0 || MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) != length)
    return base::Error{what, "the name is not valid UTF-8"};
  return wide;
}

base::Result<std::string> to_utf8(std::wstring_view wide, const std::string& what) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length <= 0 ||
      WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), size, utf8.data(), length, nullptr, nullptr) != length)
    return base::Error{what, "the name holds an unpaired surrogate, which no UTF-8 name can hold"};
  return utf8;
}

std::wstring console_text(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

std::string join(const std::string& folder, const std::string& name) {
  return join_path(folder, name, host_path_rules());
}

namespace {

// The longest path, its NUL not counted, that every call of Win32 takes in
// its plain form: CreateDirectory's limit, MAX_PATH less room for an 8.3
// name. Past it a path goes in the extended form (\\?\), which reaches
// 32,767 characters whatever the system's long path setting.
constexpr std::size_t kPlainPathLimit = MAX_PATH - 12 - 1;

// The full path Win32 makes of the path (the current folder in front of a
// relative one, "." and ".." resolved); empty where it cannot.
std::wstring full_path(const std::wstring& path) {
  std::wstring full(MAX_PATH + 8, L'\0');
  for (;;) {
    const DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return std::wstring();
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.resize(length);  // the size needed, its terminating NUL included
  }
}

// Whether the path leads from a drive's root or a share's, so that Win32
// puts nothing in front of it.
bool is_absolute(const std::wstring& path) {
  return (path.size() >= 3 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) || path.starts_with(L"\\\\");
}

// The extended form of a full path: \\server\share is \\?\UNC\server\share.
std::wstring extended(const std::wstring& full) {
  if (full.starts_with(L"\\\\?\\")) return full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

base::Result<std::wstring> path_in(const Folder& folder, const std::string& name, const std::string& what) {
  base::Result<std::wstring> path = to_wide(join(folder.path, name), what);
  if (!path || path->starts_with(L"\\\\?\\")) return path;
  if (name.empty() || name == "." || name == "..") {
    // Resolved by Win32 itself, which the extended form would not do.
    if (path->size() <= kPlainPathLimit && is_absolute(*path)) return path;
    const std::wstring full = full_path(*path);
    return full.size() <= kPlainPathLimit ? *path : extended(full);
  }
  const bool exact_name = name.back() == ' ' || name.back() == '.';
  if (!exact_name && path->size() <= kPlainPathLimit && is_absolute(*path)) return path;
  // The folder's full path, asked for with a separator at its end, so that
  // its own last name keeps what ends it too; the name after it as it is.
  base::Result<std::wstring> base = to_wide(join(folder.path.empty() ? "." : folder.path, ""), what);
  base::Result<std::wstring> last = to_wide(name, what);
  if (!base || !last) return path;  // the whole path converted, so its parts do
  std::wstring full = full_path(*base);
  if (full.empty()) return path;
  if (full.back() != L'\\') full += L'\\';  // "C:", drive C's current folder, comes without one
  if (!exact_name && full.size() + last->size() <= kPlainPathLimit) return path;
  return extended(full) + *last;
}

bool names_a_device(const std::wstring& path) {
  // Win32 turns a device's name into the device's own path, \\.\NAME.
  return !path.starts_with(L"\\\\") && full_path(path).starts_with(L"\\\\.\\");
}

bool is_link_tag(DWORD tag) { return tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT; }

bool is_missing(DWORD code) {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME;
}

OwnedHandle open_to_query(const std::wstring& path, DWORD flags) {
  return OwnedHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

namespace {

// The reparse tag of an open reparse point; 0 where it has none.
DWORD reparse_tag(HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO info;
  if (!GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &info, sizeof info)) return 0;
  return (info.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? info.ReparseTag : 0;
}

}  // namespace

base::Result<std::string> final_path_of(HANDLE handle, const std::string& what) {
  std::wstring wide(MAX_PATH + 8, L'\0');
  for (;;) {
    const DWORD length = GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) return last_error(what);
    if (length < wide.size()) {
      wide.resize(length);
      break;
    }
    wide.resize(length + 1);  // the size needed, its terminating NUL included
  }
  base::Result<std::string> converted = to_utf8(wide, what);
  if (!converted) return converted.error();
  std::string& path = *converted;
  // Without the prefix that lifts the length limit: \\?\UNC\server is
  // \\server, \\?\C:\x is C:\x.
  if (path.starts_with("\\\\?\\UNC\\")) return path.erase(2, 6);
  if (path.starts_with("\\\\?\\")) return path.erase(0, 4);
  return path;
}

base::Result<FileStatus> status_of_handle(HANDLE handle, const std::string& what) {
  FileStatus status;
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    status.kind = Kind::other;
    return status;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return last_error(what);
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link_tag(reparse_tag(handle)))
    status.kind = Kind::link;
  else
    status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regular;
  status.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  status.identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  status.permissions = info.dwFileAttributes & kKeptAttributes;
  // A file time counts 100 ns from 1601, 11,644,473,600 s before 1970.
  const std::uint64_t written = (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  status.modified = static_cast<std::int64_t>(written / 10000000) - 11644473600;
  return status;
}

namespace {

// What the entry at the path is, opened for a query with `flags`;
// Kind::missing when nothing has the name.
base::Result<FileStatus> entry_status(const std::wstring& path, DWORD flags, const std::string& what) {
  const OwnedHandle handle = open_to_query(path, flags);
  if (handle.valid()) return status_of_handle(handle.get(), what);
  const DWORD code = GetLastError();
  if (is_missing(code)) return FileStatus{};
  return error_of(what, code);
}

// The folder that holds the last name of a full path, held, and that name.
base::Result<Resolved> held_last_name(const std::string& full, const std::string& what) {
  const std::size_t last = full.rfind('\\');
  if (last == std::string::npos) return base::Error{what, "not a path from a root"};
  std::string folder_path = full.substr(0, last);
  // A root keeps its separator: "C:" alone is drive C's current folder.
  if (split_root(folder_path, host_path_rules()).names.empty()) folder_path += '\\';
  base::Result<std::wstring> wide = to_wide(folder_path, what);
  // In the extended form, which takes every name on the way as it is.
  if (wide) wide = extended(*wide);
  base::Result<Folder> holder = held_folder(wide, folder_path, 0, what);
  if (!holder) return holder.error();
  return Resolved{std::move(holder.value()), full.substr(last + 1), {}, true};
}

}  // namespace

base::Result<FileStatus> WindowsFileSystem::status_in(const Folder& folder, const std::string& name) {
  const base::Result<std::wstring> path = path_in(folder, name, "cannot examine");
  if (!path) return path.error();
  return entry_status(*path, FILE_FLAG_OPEN_REPARSE_POINT, "cannot examine");
}

base::Result<Resolved> WindowsFileSystem::resolve_in(const Folder& folder, const std::string& name) {
  const std::string what = "cannot examine";
  const base::Result<std::wstring> path = path_in(folder, name, what);
  if (!path) return path.error();
  const base::Result<FileStatus> itself = entry_status(*path, FILE_FLAG_OPEN_REPARSE_POINT, what);
  if (!itself) return itself.error();
  if (itself->kind != Kind::link) return Resolved{std::nullopt, name, *itself, false};
  // The system follows every link to the end in one opening; its final
  // path names where that is. Windows keeps no owners to check.
  const OwnedHandle target = open_to_query(*path, 0);
  if (!target.valid()) {
    const DWORD code = GetLastError();
    if (is_missing(code)) return Resolved{std::nullopt, name, FileStatus{}, true};
    return error_of(what, code);
  }
  const base::Result<FileStatus> found = status_of_handle(target.get(), what);
  if (!found) return found.error();
  const base::Result<std::string> full = final_path_of(target.get(), what);
  if (!full) return full.error();
  base::Result<Resolved> resolved = held_last_name(*full, what);
  if (resolved) resolved->found = *found;
  return resolved;
}

base::Status WindowsFileSystem::check_may_write_in(const Folder& folder, const std::string& name) {
  // Windows binds every user, administrators too, by the read-only
  // attribute, so it is asked for itself, here and nowhere else. Opening
  // for writing, touching nothing, tells the rest the system would refuse:
  // the file's access rights, and a program that holds it open without
  // letting others write.
  const base::Result<std::wstring> path = path_in(folder, name, "may not write");
  if (!path) return path.error();
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    return error_of("may not write", ERROR_ACCESS_DENIED).as(base::Failure::read_only);
  OwnedHandle handle(CreateFileW(path->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle.valid()) {
    const DWORD code = GetLastError();
    if (is_missing(code)) return {};
    // A program that holds the file without letting others write it
    // leaves it writable, and is told as the system words it.
    const base::Error refused = error_of("may not write", code);
    return code == ERROR_ACCESS_DENIED ? refused.as(base::Failure::read_only) : refused;
  }
  return {};
}

}  // namespace host::platform::windows
