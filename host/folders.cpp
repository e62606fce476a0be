#include "host/folders.h"

#include <algorithm>

#include "dos/names.h"
#include "host/path.h"
#include "dos/wildcard.h"

namespace host {

namespace {

platform::Platform& host_platform() { return platform::current(); }

std::string resolved(std::string_view dos_path) { return host_platform().resolve(host_path(dos_path)); }

}  // namespace

bool exists(std::string_view dos_path) {
  Result<platform::FileStatus> status = host_platform().status(resolved(dos_path), false);
  // A name that cannot even be examined is there, as far as taking it goes.
  return !status || status->kind != platform::Kind::missing;
}

platform::Kind kind_of(std::string_view dos_path) {
  Result<platform::FileStatus> status = host_platform().status(resolved(dos_path), true);
  return status ? status->kind : platform::Kind::other;
}

bool is_dangling_link(std::string_view dos_path) {
  const std::string path = resolved(dos_path);
  Result<platform::FileStatus> itself = host_platform().status(path, false);
  if (!itself || itself->kind != platform::Kind::link) return false;
  Result<platform::FileStatus> named = host_platform().status(path, true);
  return named && named->kind == platform::Kind::missing;
}

bool same_file(std::string_view dos_a, std::string_view dos_b) {
  Result<platform::FileStatus> a = host_platform().status(resolved(dos_a), true);
  Result<platform::FileStatus> b = host_platform().status(resolved(dos_b), true);
  return a && b && a->kind != platform::Kind::missing && b->kind != platform::Kind::missing &&
         a->identity == b->identity;
}

Status check_searchable(std::string_view dos_folder) {
  Result<platform::FileStatus> inside = host_platform().status(join_path(resolved(dos_folder), ".", platform::host_path_rules()), true);
  if (!inside) return inside.error();
  return {};
}

Result<std::vector<std::string>> list_entries(std::string_view dos_folder, std::string_view pattern) {
  const std::string path = resolved(dos_folder);
  Result<platform::FileStatus> status = host_platform().status(path, true);
  if (status && status->kind == platform::Kind::missing) return std::vector<std::string>{};
  Result<platform::Folder> folder = host_platform().open_folder(path);
  if (!folder) return folder.error();
  Result<std::vector<platform::ListedEntry>> entries = host_platform().list(*folder);
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (platform::ListedEntry& entry : *entries)
    if (entry.name.find('\\') == std::string::npos && dos::wildcard_match(pattern, entry.name))
      names.push_back(std::move(entry.name));
  return names;
}

std::vector<FileListing> ordinary_files(const std::vector<platform::ListedEntry>& entries, std::string_view pattern) {
  std::vector<FileListing> files;
  for (const platform::ListedEntry& entry : entries)
    if (entry.kind == platform::Kind::regular && !entry.hidden && dos::wildcard_match(pattern, entry.name))
      files.push_back({dos::to_upper_ascii(entry.name), entry.size});
  std::sort(files.begin(), files.end(), [](const FileListing& a, const FileListing& b) { return a.name < b.name; });
  return files;
}

// --- WorkFolder ---

Result<WorkFolder> WorkFolder::open(std::string_view dos_path) {
  Result<platform::Folder> folder = host_platform().open_folder(resolved(dos_path));
  if (!folder) return folder.error();
  return WorkFolder(std::move(folder.value()));
}

std::string WorkFolder::spelling(std::string_view name) const {
  return split_last(host_platform().resolve(join_path(path(), name, platform::host_path_rules()))).name;
}

Result<std::vector<FileListing>> WorkFolder::ordinary_files(std::string_view pattern) const {
  Result<std::vector<platform::ListedEntry>> entries = host_platform().list(folder_);
  if (!entries) return entries.error();
  return host::ordinary_files(*entries, pattern);
}

Status WorkFolder::remove(const std::string& name) { return host_platform().remove_in(folder_, spelling(name)); }

// --- TemporaryFolder ---

TemporaryFolder::TemporaryFolder(platform::Folder folder, platform::Folder parent, std::string name,
                                 platform::Identity identity)
    : WorkFolder(std::move(folder)), parent_(std::move(parent)), name_(std::move(name)), identity_(identity) {}

Result<TemporaryFolder> TemporaryFolder::make(std::string_view dos_path) {
  platform::Platform& host = host_platform();
  const std::string path = resolved(dos_path);
  // The parent is held first, so the removal later asks the same folder.
  const SplitName split = split_last(path);
  Result<platform::Folder> parent = host.open_folder(split.folder);
  if (!parent) return Error{"cannot create folder", parent.error().reason};
  Result<platform::Folder> folder = host.make_private_folder(path);
  if (!folder) return folder.error();
  Result<platform::FileStatus> status = host.status_of(folder->handle.get());
  if (!status) return status.error();
  return TemporaryFolder(std::move(folder.value()), std::move(parent.value()), split.name, status->identity);
}

TemporaryFolder::~TemporaryFolder() {
  if (!folder().handle.valid()) return;  // moved from
  if (Result<std::vector<FileListing>> files = ordinary_files("*.*"))
    for (const FileListing& file : *files) (void)remove(file.name);
  close_folder();
  (void)host_platform().remove_folder_in(parent_, name_, identity_);
}

std::optional<std::string> environment_variable(const char* name) { return host_platform().environment(name); }

}  // namespace host
