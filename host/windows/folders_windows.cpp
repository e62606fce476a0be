// Folders on Windows: listings as FindFirstFile gives them, and folders
// held open without delete sharing, so that no one can rename or remove
// them while the program works inside.
#include <windows.h>

#include "host/windows/windows_platform.h"

namespace host::platform::windows {

namespace {

// Opens a folder for listing, letting others read and write in it but not
// rename or remove it; `flags` are added to the backup semantics that
// opening a folder needs.
OwnedHandle hold_folder(const std::wstring& path, DWORD flags) {
  return OwnedHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr));
}

}  // namespace

base::Result<Folder> held_folder(const base::Result<std::wstring>& opened_as, std::string path, DWORD flags,
                                 const std::string& what) {
  if (!opened_as) return opened_as.error();
  OwnedHandle handle = hold_folder(*opened_as, flags);
  if (!handle.valid()) return last_error(what);
  base::Result<FileStatus> status = status_of_handle(handle.get(), what);
  if (!status) return status.error();
  if (status->kind != Kind::folder) return error_of(what, ERROR_DIRECTORY);
  return Folder{handle.to_seam(), std::move(path)};
}

namespace {

// Owns a search of FindFirstFile.
class Search {
 public:
  explicit Search(HANDLE handle) : handle_(handle) {}
  ~Search() {
    if (valid()) FindClose(handle_);
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// The entry as the seam lists it; a name that UTF-8 cannot hold fails the
// listing rather than be shown, or opened, as another.
base::Result<ListedEntry> listed(const WIN32_FIND_DATAW& found) {
  ListedEntry entry;
  // The long name: the short one is never shown.
  base::Result<std::string> name = to_utf8(found.cFileName, "cannot list");
  if (!name) return name.error();
  entry.name = std::move(name.value());
  const DWORD attributes = found.dwFileAttributes;
  // For a reparse point the search reports its tag in dwReserved0.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && is_link_tag(found.dwReserved0))
    entry.kind = Kind::link;
  else
    entry.kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::folder : Kind::regular;
  entry.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  return entry;
}

bool is_drive(const std::string& root) { return root.size() == 2 && root[1] == ':'; }

}  // namespace

base::Result<Folder> WindowsFileSystem::open_root(const std::string& root) {
  // "" is the current folder, "C:" the current folder of drive C.
  const std::string opened_as = root.empty() ? "." : is_drive(root) ? root + "." : root;
  return held_folder(to_wide(opened_as, "cannot open folder"), root, 0, "cannot open folder");
}

base::Result<Folder> WindowsFileSystem::open_folder_in(const Folder& parent, const std::string& name, Links links) {
  // A link on the way is followed: the folder held is where it leads. A
  // final link not followed is no folder, and refused as one.
  const DWORD flags = links == Links::follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
  const base::Result<std::wstring> path = path_in(parent, name, "cannot open folder");
  // A folder a listing gives under a device's name is there, and no
  // opening by its name reaches it: told, not taken for a missing folder
  // or a file.
  if (path && names_a_device(*path)) return base::Error{"cannot open folder", "Windows takes the name for a device"};
  return held_folder(path, join(parent.path, name), flags, "cannot open folder");
}

base::Found<> WindowsFileSystem::make_folder_in(const Folder& parent, const std::string& name, FolderAccess) {
  // Whatever has the name, in any case, makes the call fail with "already
  // exists". The new folder takes the access rights of the one it is made
  // in, whatever access is asked for (a user's Temp folder is the user's
  // own).
  const base::Result<std::wstring> path = path_in(parent, name, "cannot create folder");
  if (!path) return path.error();
  if (CreateDirectoryW(path->c_str(), nullptr)) return base::present;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return base::absent;
  return error_of("cannot create folder", code);
}

base::Result<std::vector<ListedEntry>> WindowsFileSystem::list(Folder& folder) {
  // Every name, matched above the seam: a pattern here would also match
  // the 8.3 short names, so that "*.rec" found "x.record".
  std::vector<ListedEntry> entries;
  const base::Result<std::wstring> pattern = path_in(folder, "*", "cannot list");
  if (!pattern) return pattern.error();
  WIN32_FIND_DATAW found;
  Search search(FindFirstFileW(pattern->c_str(), &found));
  if (!search.valid()) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return entries;  // an empty root: no "." or ".." either
    return error_of("cannot list", code);
  }
  do {
    base::Result<ListedEntry> entry = listed(found);
    if (!entry) return entry.error();
    entries.push_back(std::move(entry.value()));
  } while (FindNextFileW(search.get(), &found));
  const DWORD code = GetLastError();
  if (code != ERROR_NO_MORE_FILES) return error_of("cannot list", code);
  return entries;
}

base::Status WindowsFileSystem::remove_folder_in(const Folder& parent, const std::string& name) {
  // RemoveDirectory takes only an empty folder, or a link that has the
  // name, never what it leads to.
  const base::Result<std::wstring> path = path_in(parent, name, "cannot remove");
  if (!path) return path.error();
  if (!RemoveDirectoryW(path->c_str())) return last_error("cannot remove");
  return {};
}

}  // namespace host::platform::windows
