#include "host/folders.h"

#include <algorithm>
#include <mutex>

#include "dos/folded_names.h"
#include "dos/names.h"
#include "dos/safe_names.h"
#include "dos/wildcard.h"
#include "host/path.h"
#include "host/process.h"

namespace host {

namespace {

using platform::file_system;

}  // namespace

// --- WorkFolder ---

namespace {

// The folder's names by their folding, each folding's names in byte order,
// as one listing found them and the program's own changes since. A run is
// short: changes by others are not watched for.
class NameIndex {
 public:
  // The name that a look-up of this one finds among the folder's (the
  // exact spelling, else the first that folds alike in byte order); "" for
  // none. Reads the folder first, through `list`, when it has not been
  // read.
  template <class List>
  base::Result<std::string> match(const List& list, std::string_view name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (!read_) {
      base::Result<std::vector<platform::ListedEntry>> entries = list();
      if (!entries) return entries.error();
      for (const platform::ListedEntry& entry : *entries) names_.add(entry.name);
      read_ = true;
    }
    const std::string* spelling = names_.spelling(name);
    return spelling ? *spelling : std::string();
  }
  bool read() {
    const std::lock_guard<std::mutex> held(mutex_);
    return read_;
  }
  void created(const std::string& name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (read_) names_.add(name);
  }
  void removed(const std::string& name) {
    const std::lock_guard<std::mutex> held(mutex_);
    if (read_) names_.remove(name);
  }

 private:
  std::mutex mutex_;
  bool read_ = false;
  dos::FoldedNames<> names_;
};

}  // namespace

// The opening itself, shared by every holder, and the index of its names.
class WorkFolder::Shared {
 public:
  explicit Shared(platform::Folder folder) : folder_(std::move(folder)) {}
  const platform::Folder& folder() const { return folder_; }
  base::Result<std::vector<platform::ListedEntry>> list() {
    const std::lock_guard<std::mutex> held(listing_);
    return file_system().list(folder_);
  }
  NameIndex& index() { return index_; }

 private:
  std::mutex listing_;
  platform::Folder folder_;
  NameIndex index_;
};

WorkFolder::WorkFolder(platform::Folder folder)
    : shared_(std::make_shared<Shared>(platform::Folder{std::move(folder.handle), folder.path})), path_(folder.path) {}
WorkFolder::WorkFolder(const WorkFolder&) = default;
WorkFolder& WorkFolder::operator=(const WorkFolder&) = default;
WorkFolder::WorkFolder(WorkFolder&&) noexcept = default;
WorkFolder& WorkFolder::operator=(WorkFolder&&) noexcept = default;
WorkFolder::~WorkFolder() = default;

const platform::Folder& WorkFolder::folder() const { return shared_->folder(); }

base::Result<std::vector<platform::ListedEntry>> WorkFolder::list() const { return shared_->list(); }

namespace {

// The path a folder reached from a typed path's root through its first
// `count` names is known by: `typed`, as the user typed it; where the host
// dropped the dots and blanks that end some of those names
// (split_typed_path), the names as the host took them, since the host
// reaches names through the folder's path.
std::string reached_path(const std::string& path, const RootedPath& taken, std::size_t count, std::string typed) {
  const RootedPath as_typed = split_root(path, platform::host_path_rules());
  if (std::equal(taken.names.begin(), taken.names.begin() + count, as_typed.names.begin())) return typed;
  std::string reached = taken.root;
  for (std::size_t k = 0; k < count; ++k) reached = join_path(reached, taken.names[k]);
  return reached;
}

// The folder reached from a typed path's root through its first `count`
// names, known by the path `typed` or the one the host took (reached_path).
base::Result<WorkFolder> open_folders(const std::string& path, std::size_t count, std::string typed) {
  const RootedPath split = split_typed_path(path, platform::host_path_rules());
  base::Result<WorkFolder> folder = WorkFolder::open_root(split.root);
  for (std::size_t k = 0; k < count && folder; ++k) folder = folder->open_folder(split.names[k]);
  if (folder) folder->set_path(reached_path(path, split, count, std::move(typed)));
  return folder;
}

}  // namespace

base::Result<WorkFolder> WorkFolder::open(std::string_view dos_path) {
  const std::string path = host_path(dos_path);
  return open_folders(path, split_root(path, platform::host_path_rules()).names.size(), path);
}

namespace {

// A name on the way to a folder that open_making would make or enter, and
// must not (dos/safe_names.h).
base::Error refused_folder(const char* what, std::string_view name) {
  return base::Error{what, std::string(*dos::why_not_a_file_name(name)), base::Failure::not_a_name};
}

}  // namespace

base::Result<WorkFolder> WorkFolder::open_making(std::string_view dos_path) {
  const std::string path = host_path(dos_path);
  const platform::PathRules rules = platform::host_path_rules();
  const RootedPath typed = split_root(path, rules);
  const RootedPath taken = split_typed_path(path, rules);
  // Every name on the way is judged before any folder is made: a device's
  // wherever it is, before it is looked up (on Windows it names the
  // device, whatever the folder holds), and from the first one missing
  // on, each that will be made, under its name as typed (where Win32
  // drops the dots and blanks ending a name, one that lost them names an
  // existing folder, or nothing that may be made).
  for (const std::string& name : typed.names)
    if (dos::is_device_name(name)) return refused_folder("cannot use as a folder", name);
  base::Result<WorkFolder> folder = WorkFolder::open_root(taken.root);
  std::size_t existing = 0;
  for (; existing < taken.names.size() && folder; ++existing) {
    base::Result<Entry> entry = folder->look_up(taken.names[existing]);
    if (!entry) return entry.error();
    if (entry->status.kind == platform::Kind::missing) break;
    folder = folder->open_folder_exactly(entry->name);
  }
  for (std::size_t k = existing; k < typed.names.size() && folder; ++k)
    if (typed.names[k] != "." && typed.names[k] != ".." && !dos::is_safe_file_name(typed.names[k]))
      return refused_folder("cannot create folder", typed.names[k]);
  for (std::size_t k = existing; k < typed.names.size() && folder; ++k) folder = folder->open_or_make_folder(typed.names[k]);
  if (folder) folder->set_path(reached_path(path, taken, taken.names.size(), path));
  return folder;
}

base::Result<WorkFolder> WorkFolder::open_or_make_folder(std::string_view name) const {
  // A name taken between the look-up and the making is looked up again,
  // once: what took it is then opened as any existing name is.
  for (int attempt = 0;; ++attempt) {
    base::Result<Entry> entry = look_up(name);
    if (!entry) return entry.error();
    if (entry->status.kind != platform::Kind::missing || attempt > 0) return open_folder_exactly(entry->name);
    base::Found<WorkFolder> made = make_folder(*this, entry->name, platform::FolderAccess::as_any_new_folder);
    if (made.failed()) return made.error();
    if (made.found()) return std::move(made).value();
  }
}

base::Result<WorkFolder> WorkFolder::open_root(const std::string& root) {
  base::Result<platform::Folder> opened = file_system().open_root(root);
  if (!opened) return opened.error();
  opened->path = root;
  return WorkFolder(std::move(opened.value()));
}

base::Result<WorkFolder> WorkFolder::open_folder(std::string_view name) const {
  base::Result<std::string> spelled = host_spelling(name);
  if (!spelled) return spelled.error().within("cannot open folder");
  base::Result<WorkFolder> opened = open_folder_exactly(*spelled);
  if (opened) opened->set_path(shown(name));
  return opened;
}

base::Result<std::string> WorkFolder::host_spelling(std::string_view name) const {
  if (base::Found<std::string> found = find(name); found.found()) return std::move(found).value();
  if (!platform::host_path_rules().folds_case) return std::string(name);
  // Where the file system folds more than A-Z, the name that it would find
  // is the one the listing holds; of several, it would find any one.
  base::Result<std::vector<platform::ListedEntry>> listed = list();
  if (!listed) return std::string(name);  // as the name is opened when the folder cannot be looked through
  std::vector<std::string> alike;
  for (const platform::ListedEntry& entry : *listed)
    if (platform::folded_alike(entry.name, name)) alike.push_back(entry.name);
  if (alike.size() <= 1) return alike.empty() ? std::string(name) : alike.front();
  std::sort(alike.begin(), alike.end());
  std::string names;
  for (const std::string& spelling : alike) names += (names.empty() ? "" : " and ") + spelling;
  return base::Error{"the name is ambiguous", "it folds as " + names + " do"};
}

base::Result<WorkFolder> WorkFolder::open_folder_exactly(const std::string& name) const {
  base::Result<platform::Folder> opened = file_system().open_folder_in(folder(), name, Links::follow);
  if (!opened) return opened.error();
  // The host reaches the names in it by the path it opened it by, the
  // name's own spelling: never by the path shown, which may spell a name
  // in another case that leads to another folder where the host folds
  // more than A-Z.
  WorkFolder held(std::move(opened.value()));
  held.set_path(shown(name));
  return held;
}

std::string WorkFolder::shown(std::string_view name) const { return join_path(path_, name); }

base::Result<WorkFolder::Entry> WorkFolder::look_up(std::string_view name) const {
  Entry entry{std::string(name), {}};
  const bool dots = entry.name == "." || entry.name == "..";
  // Where the file system tells case apart, the exact name wins when it
  // is there: asked of the name itself until the folder has been listed,
  // and then of the listing. Where it does not, only the listing tells
  // the name's own spelling.
  const bool own_spelling = dots || (!platform::host_path_rules().folds_case && !shared_->index().read());
  if (own_spelling) {
    base::Result<platform::FileStatus> status = file_system().status_in(folder(), entry.name);
    if (!status) return status.error();
    entry.status = *status;
    if (entry.status.kind != platform::Kind::missing || dots) return entry;
  }
  base::Found<std::string> match = listed_spelling(name);
  if (match.failed()) return match.error();
  if (match.absent()) return entry;
  base::Result<platform::FileStatus> status = file_system().status_in(folder(), *match);
  if (!status) return status.error();
  return Entry{std::move(match).value(), *status};
}

base::Found<std::string> WorkFolder::listed_spelling(std::string_view name) const {
  base::Result<std::string> match = shared_->index().match([this] { return list(); }, name);
  if (!match) return match.error();
  if (match->empty()) return base::absent;
  return std::move(match).value();
}

bool WorkFolder::listed_free(std::string_view name) const { return listed_spelling(name).absent(); }

base::Found<std::string> WorkFolder::find(std::string_view name) const {
  base::Result<Entry> entry = look_up(name);
  if (!entry) return entry.error();
  if (entry->status.kind == platform::Kind::missing) return base::absent;
  return std::move(entry->name);
}

std::string WorkFolder::spelling(std::string_view name) const {
  base::Found<std::string> found = find(name);
  return found.found() ? *found : std::string(name);
}

base::Result<platform::FileStatus> WorkFolder::status(const std::string& name, Links links) const {
  if (links == Links::dont_follow) return file_system().status_in(folder(), name);
  base::Result<platform::Resolved> resolved = file_system().resolve_in(folder(), name);
  if (!resolved) return resolved.error();
  return resolved->found;
}

base::Result<std::vector<std::string>> WorkFolder::entries(std::string_view pattern) const {
  base::Result<std::vector<platform::ListedEntry>> entries = list();
  if (!entries) return entries.error();
  std::vector<std::string> names;
  for (platform::ListedEntry& entry : *entries)
    if (entry.name.find('\\') == std::string::npos && dos::wildcard_match(pattern, entry.name))
      names.push_back(std::move(entry.name));
  return names;
}

base::Result<std::vector<platform::ListedEntry>> WorkFolder::sorted_entries() const {
  base::Result<std::vector<platform::ListedEntry>> entries = list();
  if (!entries) return entries.error();
  std::erase_if(*entries, [](const platform::ListedEntry& entry) { return entry.name == "." || entry.name == ".."; });
  std::stable_sort(entries->begin(), entries->end(), [](const platform::ListedEntry& a, const platform::ListedEntry& b) {
    return dos::to_upper_ascii(a.name) < dos::to_upper_ascii(b.name);
  });
  return entries;
}

void WorkFolder::note_created(const std::string& name) const { shared_->index().created(name); }
void WorkFolder::note_removed(const std::string& name) const { shared_->index().removed(name); }

base::Status WorkFolder::remove(const std::string& name) {
  const std::string spelled = spelling(name);
  if (base::Status removed = file_system().remove_in(folder(), spelled); !removed) return removed;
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
  return Location{folder, std::move(entry->name), std::move(shown), entry->status};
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

// --- New folders ---

namespace {

bool only_dots(const std::vector<platform::ListedEntry>& entries) {
  return std::all_of(entries.begin(), entries.end(),
                     [](const platform::ListedEntry& entry) { return entry.name == "." || entry.name == ".."; });
}

}  // namespace

// A folder just made and checked, and what it is, to know it again.
struct NewFolder {
  WorkFolder folder;
  platform::Identity identity;

  static base::Found<NewFolder> make(const WorkFolder& parent, const std::string& name, platform::FolderAccess access) {
    platform::FileSystem& host = file_system();
    base::Found<> made = host.make_folder_in(parent.folder(), name, access);
    if (!made.found()) return made.failed() ? base::Found<NewFolder>(made.error()) : base::absent;
    // Held at once, the name itself and not what a link put in its place
    // would lead to, and checked to be the folder just made: the user's
    // own, and empty.
    std::optional<WorkFolder> folder;
    platform::Identity identity;
    auto held = [&]() -> base::Status {
      base::Result<platform::Folder> opened = host.open_folder_in(parent.folder(), name, Links::dont_follow);
      if (!opened) return opened.error().within("cannot open the new folder");
      folder.emplace(WorkFolder::adopt(std::move(opened.value())));
      folder->set_path(parent.shown(name));
      base::Result<platform::FileStatus> status = host.status_of(folder->folder().handle.get());
      if (!status) return status.error().within("cannot examine the new folder");
      identity = status->identity;
      base::Result<std::vector<platform::ListedEntry>> entries = folder->list();
      if (!entries) return entries.error();
      if (status->kind != Kind::folder || !status->owned_by_user || !only_dots(*entries))
        return base::Error{"cannot create folder", "it was replaced as it was made", base::Failure::replaced};
      return {};
    }();
    if (!held) {
      // What was made and cannot be used goes again, once let go of, while
      // it is still an empty folder (one that is not empty stays).
      folder.reset();
      (void)host.remove_folder_in(parent.folder(), name);
      return held.error();
    }
    parent.note_created(name);
    return NewFolder{std::move(*folder), identity};
  }
};

base::Found<WorkFolder> make_folder(const WorkFolder& parent, const std::string& name, platform::FolderAccess access) {
  base::Found<NewFolder> made = NewFolder::make(parent, name, access);
  if (!made.found()) return made.failed() ? base::Found<WorkFolder>(made.error()) : base::absent;
  return std::move(made->folder);
}

base::Found<> move_to_free_name(const WorkFolder& from, const std::string& name, const WorkFolder& to,
                                const std::string& to_name) {
  if (!to.listed_free(to_name)) return base::absent;
  base::Found<> moved =
      file_system().rename_new_in(from.folder(), name, to.folder(), to_name, platform::Durability::synced);
  if (!moved.found()) return moved;
  from.note_removed(name);
  to.note_created(to_name);
  return moved;
}

// --- TemporaryFolder ---

TemporaryFolder::TemporaryFolder(WorkFolder folder, WorkFolder parent, std::string name, platform::Identity identity)
    : WorkFolder(std::move(folder)), parent_(std::move(parent)), name_(std::move(name)), identity_(identity) {}

base::Found<TemporaryFolder> TemporaryFolder::make(const WorkFolder& parent, const std::string& name,
                                                   platform::FolderAccess access) {
  base::Found<NewFolder> made = NewFolder::make(parent, name, access);
  if (!made.found()) return made.failed() ? base::Found<TemporaryFolder>(made.error()) : base::absent;
  return TemporaryFolder(std::move(made->folder), parent, name, made->identity);
}

TemporaryFolder::~TemporaryFolder() { remove_all(); }

base::Found<> TemporaryFolder::move_to_free_name(const WorkFolder& to, const std::string& to_name) {
  const std::string shown = path();
  close_folder();  // Windows renames no folder held open
  base::Found<> moved = host::move_to_free_name(parent_, name_, to, to_name);
  if (moved.found()) return moved;  // let go of: nothing is removed
  // Held again, while its name is still the folder made, to be removed
  // as before.
  platform::FileSystem& host = file_system();
  base::Result<platform::Folder> opened = host.open_folder_in(parent_.folder(), name_, Links::dont_follow);
  if (opened) {
    base::Result<platform::FileStatus> now = host.status_of(opened->handle.get());
    opened->path = shown;
    if (now && now->identity == identity_) WorkFolder::operator=(WorkFolder::adopt(std::move(opened.value())));
  }
  return moved;
}

void TemporaryFolder::remove_all() noexcept {
  if (!is_open() || kept_) return;  // moved from, or kept
  try {
    platform::FileSystem& host = file_system();
    if (base::Result<std::vector<platform::ListedEntry>> entries = list())
      for (const platform::ListedEntry& entry : *entries)
        if (entry.kind != platform::Kind::folder) (void)host.remove_in(folder(), entry.name);
    close_folder();
    // Only while the name still is the folder made: a link or another
    // folder that has taken its name is left alone.
    base::Result<platform::FileStatus> now = host.status_in(parent_.folder(), name_);
    if (now && now->kind == platform::Kind::folder && now->identity == identity_ &&
        host.remove_folder_in(parent_.folder(), name_))
      parent_.note_removed(name_);
  } catch (...) {
    // Out of memory on the way out: the folder stays, nothing else is lost.
  }
}

base::Found<std::string> environment_variable(const char* name) { return platform::environment(name); }

}  // namespace host
