#include "host/folders.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "dos/names.h"
#include "dos/wildcard.h"
#include "host/path.h"
#include "host/process.h"

namespace host {

namespace {

using platform::file_system;

}  // namespace

std::vector<FileListing> ordinary_files(const std::vector<platform::ListedEntry>& entries, std::string_view pattern) {
  std::vector<FileListing> files;
  for (const platform::ListedEntry& entry : entries)
    if (entry.kind == platform::Kind::regular && !entry.hidden && dos::wildcard_match(pattern, entry.name))
      files.push_back({dos::to_upper_ascii(entry.name), entry.size});
  std::sort(files.begin(), files.end(), [](const FileListing& a, const FileListing& b) { return a.name < b.name; });
  return files;
}

// --- WorkFolder ---

// The folder's names by their folding, each folding's names in byte order,
// as one listing found them and the program's own changes since. A run is
// short: changes by others are not watched for.
class WorkFolder::NameIndex {
 public:
  // The first name that folds as this one does; "" for none. Reads the
  // folder first when it has not been read.
  base::Result<std::string> match(const platform::Folder& folder, std::string_view name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (!read_) {
      base::Result<std::vector<platform::ListedEntry>> entries = file_system().list(folder);
      if (!entries) return entries.error();
      for (const platform::ListedEntry& entry : *entries) by_folded_[dos::to_lower_ascii(entry.name)].insert(entry.name);
      read_ = true;
    }
    auto names = by_folded_.find(dos::to_lower_ascii(name));
    return names == by_folded_.end() || names->second.empty() ? std::string() : *names->second.begin();
  }
  void created(const std::string& name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (read_) by_folded_[dos::to_lower_ascii(name)].insert(name);
  }
  void removed(const std::string& name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (read_) by_folded_[dos::to_lower_ascii(name)].erase(name);
  }

 private:
  std::mutex mutex_;
  bool read_ = false;
  std::map<std::string, std::set<std::string>> by_folded_;
};

WorkFolder::WorkFolder(platform::Folder folder)
    : folder_(std::move(folder)), index_(std::make_unique<NameIndex>()) {}
WorkFolder::WorkFolder(WorkFolder&&) noexcept = default;
WorkFolder& WorkFolder::operator=(WorkFolder&&) noexcept = default;
WorkFolder::~WorkFolder() = default;

namespace {

// The folder reached from a typed path's root through its first `count`
// names, known by the path `typed` as the user typed it; where the host
// dropped the dots and blanks that end some of those names
// (split_typed_path), by the names as the host took them, since the host
// reaches names through the folder's path.
base::Result<WorkFolder> open_folders(const std::string& path, std::size_t count, std::string typed) {
  const platform::PathRules rules = platform::host_path_rules();
  const RootedPath split = split_typed_path(path, rules);
  base::Result<WorkFolder> folder = WorkFolder::open_root(split.root);
  for (std::size_t k = 0; k < count && folder; ++k) folder = folder->open_folder(split.names[k]);
  if (!folder) return folder;
  const RootedPath as_typed = split_root(path, rules);
  if (!std::equal(split.names.begin(), split.names.begin() + count, as_typed.names.begin())) {
    typed = split.root;
    for (std::size_t k = 0; k < count; ++k) typed = join_path(typed, split.names[k]);
  }
  folder->set_path(std::move(typed));
  return folder;
}

}  // namespace

base::Result<WorkFolder> WorkFolder::open(std::string_view dos_path) {
  const std::string path = host_path(dos_path);
  return open_folders(path, split_root(path, platform::host_path_rules()).names.size(), path);
}

base::Result<WorkFolder> WorkFolder::open_making(std::string_view dos_path) {
  const std::string path = host_path(dos_path);
  const RootedPath split = split_root(path, platform::host_path_rules());
  base::Result<WorkFolder> folder = WorkFolder::open_root(split.root);
  for (std::size_t k = 0; k < split.names.size() && folder; ++k) folder = folder->open_or_make_folder(split.names[k]);
  if (folder) folder->set_path(path);
  return folder;
}

base::Result<WorkFolder> WorkFolder::open_or_make_folder(std::string_view name) const {
  // A name taken between the look-up and the making is looked up again,
  // once: what took it is then opened as any existing name is.
  for (int attempt = 0;; ++attempt) {
    base::Result<Entry> entry = look_up(name);
    if (!entry) return entry.error();
    if (entry->status.kind != platform::Kind::missing || attempt > 0) return open_folder_exactly(entry->name);
    base::Result<std::optional<platform::Folder>> made = file_system().make_folder_in(folder_, entry->name);
    if (!made) return made.error();
    if (*made) {
      note_created(entry->name);
      platform::Folder folder = std::move(**made);
      folder.path = shown(entry->name);
      return WorkFolder(std::move(folder));
    }
  }
}

base::Result<WorkFolder> WorkFolder::open_root(const std::string& root) {
  base::Result<platform::Folder> opened = file_system().open_root(root);
  if (!opened) return opened.error();
  opened->path = root;
  return WorkFolder(std::move(opened.value()));
}

base::Result<WorkFolder> WorkFolder::open_folder(std::string_view name) const {
  base::Result<WorkFolder> opened = open_folder_exactly(spelling(name));
  if (opened) opened->set_path(shown(name));
  return opened;
}

base::Result<WorkFolder> WorkFolder::open_folder_exactly(const std::string& name) const {
  base::Result<platform::Folder> opened = file_system().open_folder_in(folder_, name);
  if (!opened) return opened.error();
  opened->path = shown(name);
  return WorkFolder(std::move(opened.value()));
}

base::Result<WorkFolder> WorkFolder::duplicate() const {
  base::Result<platform::Handle> handle = file_system().duplicate(folder_.handle.get());
  if (!handle) return handle.error();
  return WorkFolder(platform::Folder{std::move(handle.value()), folder_.path});
}

std::string WorkFolder::shown(std::string_view name) const { return join_path(folder_.path, name); }

base::Result<WorkFolder::Entry> WorkFolder::look_up(std::string_view name) const {
  Entry entry{std::string(name), {}};
  // Where the file system tells case apart, the exact name wins when it
  // is there; where it does not, only the listing tells the name's own
  // spelling.
  const bool own_spelling = !platform::host_path_rules().folds_case || entry.name == "." || entry.name == "..";
  if (own_spelling) {
    base::Result<platform::FileStatus> status = file_system().status_in(folder_, entry.name, Links::dont_follow);
    if (!status) return status.error();
    entry.status = *status;
    if (entry.status.kind != platform::Kind::missing || entry.name == "." || entry.name == "..") return entry;
  }
  base::Result<std::string> match = index_->match(folder_, name);
  if (!match) return match.error();
  if (match->empty()) return entry;
  base::Result<platform::FileStatus> status = file_system().status_in(folder_, *match, Links::dont_follow);
  if (!status) return status.error();
  return Entry{std::move(match.value()), *status};
}

bool WorkFolder::listed_free(std::string_view name) const {
  base::Result<std::string> match = index_->match(folder_, name);
  return match && match->empty();
}

base::Result<std::optional<std::string>> WorkFolder::find(std::string_view name) const {
  base::Result<Entry> entry = look_up(name);
  if (!entry) return entry.error();
  if (entry->status.kind == platform::Kind::missing) return std::optional<std::string>();
  return std::optional<std::string>(std::move(entry->name));
}

std::string WorkFolder::spelling(std::string_view name) const {
  base::Result<std::optional<std::string>> found = find(name);
  return found && *found ? **found : std::string(name);
}

base::Result<platform::FileStatus> WorkFolder::status(const std::string& name, Links links) const {
  return file_system().status_in(folder_, name, links);
}

base::Result<std::vector<std::string>> WorkFolder::entries(std::string_view pattern) const {
  base::Result<std::vector<platform::ListedEntry>> entries = file_system().list(folder_);
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (platform::ListedEntry& entry : *entries)
    if (entry.name.find('\\') == std::string::npos && dos::wildcard_match(pattern, entry.name))
      names.push_back(std::move(entry.name));
  return names;
}

base::Result<std::vector<FileListing>> WorkFolder::ordinary_files(std::string_view pattern) const {
  base::Result<std::vector<platform::ListedEntry>> entries = file_system().list(folder_);
  if (!entries) return entries.error();
  return host::ordinary_files(*entries, pattern);
}

base::Result<std::vector<platform::ListedEntry>> WorkFolder::sorted_entries() const {
  base::Result<std::vector<platform::ListedEntry>> entries = file_system().list(folder_);
  if (!entries) return entries.error();
  std::erase_if(*entries, [](const platform::ListedEntry& entry) { return entry.name == "." || entry.name == ".."; });
  std::stable_sort(entries->begin(), entries->end(), [](const platform::ListedEntry& a, const platform::ListedEntry& b) {
    return dos::to_upper_ascii(a.name) < dos::to_upper_ascii(b.name);
  });
  return entries;
}

void WorkFolder::note_created(const std::string& name) const { index_->created(name); }
void WorkFolder::note_removed(const std::string& name) const { index_->removed(name); }

base::Status WorkFolder::remove(const std::string& name) {
  const std::string spelled = spelling(name);
  if (base::Status removed = file_system().remove_in(folder_, spelled); !removed) return removed;
  note_removed(spelled);
  return {};
}

bool same_folder(const WorkFolder& a, const WorkFolder& b) {
  base::Result<platform::FileStatus> first = file_system().status_of(a.folder().handle.get());
  base::Result<platform::FileStatus> second = file_system().status_of(b.folder().handle.get());
  return first && second && first->identity == second->identity;
}

// --- Location ---

base::Result<Location> locate_in(const WorkFolder& folder, std::string_view name, std::string shown) {
  base::Result<WorkFolder::Entry> entry = folder.look_up(name);
  if (!entry) return entry.error();
  base::Result<WorkFolder> held = folder.duplicate();
  if (!held) return held.error();
  return Location{std::move(held.value()), std::move(entry->name), std::move(shown), entry->status};
}

base::Result<Location> locate(std::string_view dos_path) {
  const std::string path = host_path(dos_path);
  const RootedPath split = split_typed_path(path, platform::host_path_rules());
  // A root alone, or a path that ends in a separator, names a folder: "."
  // in it.
  const bool names_folder = split.names.empty() || path.back() == '/' || path.back() == '\\';
  const std::size_t folders = names_folder ? split.names.size() : split.names.size() - 1;
  base::Result<WorkFolder> folder = open_folders(path, folders, split_last(path).folder);
  if (!folder) return folder.error();
  base::Result<WorkFolder::Entry> entry = folder->look_up(names_folder ? std::string_view(".") : split.names.back());
  if (!entry) return entry.error();
  // A name that lost the dots or blanks ending it and names nothing so is
  // kept as typed: a file would be created under that name, which
  // target_for_writing refuses.
  if (!names_folder && entry->status.kind == Kind::missing) entry->name = split_last(path).name;
  return Location{std::move(folder.value()), std::move(entry->name), path, entry->status};
}

// --- TemporaryFolder ---

TemporaryFolder::TemporaryFolder(platform::Folder folder, WorkFolder parent, std::string name,
                                 platform::Identity identity)
    : WorkFolder(std::move(folder)), parent_(std::move(parent)), name_(std::move(name)), identity_(identity) {}

base::Result<std::optional<TemporaryFolder>> TemporaryFolder::make(const WorkFolder& parent, const std::string& name) {
  platform::FileSystem& host = file_system();
  // The parent is held by a handle of its own, so the removal later asks
  // the same folder, whatever becomes of the caller's.
  base::Result<WorkFolder> held_parent = parent.duplicate();
  if (!held_parent) return held_parent.error().within("cannot create folder");
  base::Result<std::optional<platform::Folder>> made = host.make_private_folder_in(parent.folder(), name);
  if (!made) return made.error();
  if (!*made) return std::optional<TemporaryFolder>();
  parent.note_created(name);
  platform::Folder folder = std::move(**made);
  folder.path = parent.shown(name);
  base::Result<platform::FileStatus> status = host.status_of(folder.handle.get());
  if (!status) return status.error();
  return std::optional<TemporaryFolder>(
      TemporaryFolder(std::move(folder), std::move(held_parent.value()), name, status->identity));
}

TemporaryFolder::~TemporaryFolder() { remove_all(); }

void TemporaryFolder::remove_all() noexcept {
  if (!folder().handle.valid()) return;  // moved from
  try {
    if (base::Result<std::vector<platform::ListedEntry>> entries = file_system().list(folder()))
      for (const platform::ListedEntry& entry : *entries)
        if (entry.kind != platform::Kind::folder) (void)file_system().remove_in(folder(), entry.name);
    close_folder();
    (void)file_system().remove_folder_in(parent_.folder(), name_, identity_);
  } catch (...) {
    // Out of memory on the way out: the folder stays, nothing else is lost.
  }
}

base::Result<std::optional<std::string>> environment_variable(const char* name) { return platform::environment(name); }

}  // namespace host
