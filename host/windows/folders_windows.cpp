// Folders on Windows: listings as FindFirstFile gives them, and folders
// held open without delete sharing, so that no one can rename or remove
// them while the program works inside.
#include <windows.h>

#include <algorithm>

#include "host/windows/windows_platform.h"

namespace host::platform::windows {

namespace {

// Opens a folder for listing, letting others read and write in it but not
// rename or remove it; `flags` are added to the backup semantics that
// opening a folder needs.
HANDLE hold_folder(const std::string& path, DWORD flags) {
  return CreateFileA(path.empty() ? "." : path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags,
                     nullptr);
}

// Owns a search of FindFirstFile.
class Search {
 public:
  explicit Search(HANDLE handle) : handle_(handle) {}
  ~Search() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

ListedEntry listed(const WIN32_FIND_DATAA& found) {
  ListedEntry entry;
  entry.name = found.cFileName;  // the long name: the short one is never shown
  const DWORD attributes = found.dwFileAttributes;
  // For a reparse point the search reports its tag in dwReserved0.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link_tag(found.dwReserved0))
    entry.kind = Kind::link;
  else
    entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regular;
  entry.size = (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
  entry.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  return entry;
}

bool only_dots(const std::vector<ListedEntry>& entries) {
  return std::all_of(entries.begin(), entries.end(),
                     [](const ListedEntry& entry) { return entry.name == "." || entry.name == ".."; });
}

}  // namespace

Result<Folder> WindowsPlatform::open_folder(const std::string& path) {
  HANDLE handle = hold_folder(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return last_error("cannot open folder");
  Folder folder{Handle(to_native(handle)), path};
  Result<FileStatus> status = status_of_handle(handle, "cannot open folder");
  if (!status) return status.error();
  if (status->kind != Kind::folder) return error_of("cannot open folder", ERROR_DIRECTORY);
  return folder;
}

Result<Folder> WindowsPlatform::make_private_folder(const std::string& path) {
  if (!CreateDirectoryA(path.c_str(), nullptr)) return last_error("cannot create folder");
  // Held at once, the name itself and not what a link put in its place
  // would lead to, and checked to be the empty folder just made.
  HANDLE handle = hold_folder(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return last_error("cannot open the new folder");
  Folder folder{Handle(to_native(handle)), path};
  Result<FileStatus> status = status_of_handle(handle, "cannot examine the new folder");
  if (!status) return status.error();
  Result<std::vector<ListedEntry>> entries = list(folder);
  if (!entries) return entries.error();
  if (status->kind != Kind::folder || !only_dots(*entries)) return Error{"cannot create folder", "it was replaced as it was made"};
  return folder;
}

Result<std::vector<ListedEntry>> WindowsPlatform::list(const Folder& folder) {
  // Every name, matched above the seam: a pattern here would also match
  // the 8.3 short names, so that "*.rec" found "x.record".
  std::vector<ListedEntry> entries;
  WIN32_FIND_DATAA found;
  Search search(FindFirstFileA(join(folder.path, "*").c_str(), &found));
  if (search.get() == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return entries;  // an empty root: no "." or ".." either
    return error_of("cannot list", code);
  }
  do entries.push_back(listed(found));
  while (FindNextFileA(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) return error_of("cannot list", code);
  return entries;
}

Status WindowsPlatform::remove_folder_in(const Folder& parent, const std::string& name, const Identity& expected) {
  // Removed through a handle of the folder itself, once it has shown to be
  // the folder expected: a link or another folder that has taken the name
  // is left alone.
  const std::string path = join(parent.path, name);
  HANDLE handle = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return last_error("cannot remove");
  Handle owned(to_native(handle));
  Result<FileStatus> status = status_of_handle(handle, "cannot remove");
  if (!status) return status.error();
  if (status->kind != Kind::folder || status->identity != expected) return Error{"cannot remove", "the name no longer names the folder this program made"};
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition))
    return last_error("cannot remove");
  return {};
}

}  // namespace host::platform::windows
