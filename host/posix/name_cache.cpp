/*
 * Finds the on-disk spelling of a name from folder contents held in memory, without regard to
 * ASCII case. The public methods take the mutex, and the lookups and updates among them reduce the
 * folder path to a key and go through cached(), which also keeps the list ordered from least to
 * most recently used. The private helpers do not lock, and the pointers they return hold only
 * while the caller keeps the mutex.
 */
#include "host/posix/name_cache.h"

#include <dirent.h>

#include <algorithm>
#include <utility>

#include "dos/names.h"

namespace host::posix {

namespace {

// "a/./b/" and "a/b" are one key; ".." is kept as it stands.
std::string key_of(std::string_view folder) {
  // A leading separator is kept, so "/a//./b/" becomes "/a/b" while "a//b" becomes "a/b".
  std::string key = !folder.empty() && folder.front() == '/' ? "/" : "";
  std::size_t start = 0;
  while (start <= folder.size()) {
    // A failed find gives npos, the largest value, so min picks the end of the path for the last
    // part.
    std::size_t end = std::min(folder.find('/', start), folder.size());
    std::string_view part = folder.substr(start, end - start);
    if (!part.empty() && part != ".") {
      if (!key.empty() && key.back() != '/') key += '/';
      key += part;
    }
    start = end + 1;
  }
  return key.empty() ? "." : key;
}

}  // namespace

void NameCache::FolderIndex::add(const std::string& name) { by_folded[dos::to_lower_ascii(name)].insert(name); }

void NameCache::FolderIndex::remove(const std::string& name) {
  auto names = by_folded.find(dos::to_lower_ascii(name));
  if (names == by_folded.end()) return;
  names->second.erase(name);
  // An emptied set must go with its last name, since match() dereferences the first element
  // unchecked.
  if (names->second.empty()) by_folded.erase(names);
}

// With "README" and "ReadMe" on disk, "ReadMe" returns itself, while "readme" returns "README", as
// upper-case letters sort first.
std::string NameCache::FolderIndex::match(std::string_view name) const {
  auto names = by_folded.find(dos::to_lower_ascii(name));
  if (names == by_folded.end()) return "";
  std::string exact(name);
  return names->second.count(exact) ? exact : *names->second.begin();
}

NameCache::FolderIndex* NameCache::cached(const std::string& key) {
  auto it = std::find_if(folders_.begin(), folders_.end(), [&](const FolderIndex& index) { return index.key == key; });
  if (it == folders_.end()) return nullptr;
  // Splicing relinks the node without copying the index.
  folders_.splice(folders_.end(), folders_, it);  // now the most recently used
  return &folders_.back();
}

// Call only after cached() has missed, or the list would hold two entries for one key. The folder
// is opened by its path as given; the key only labels it.
NameCache::FolderIndex* NameCache::read_folder(const std::string& folder, std::string key) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return nullptr;
  FolderIndex index{std::move(key), {}};
  while (dirent* entry = readdir(dir)) index.add(entry->d_name);
  closedir(dir);
  // Makes room before adding, so the list never exceeds kFoldersKept.
  if (folders_.size() == kFoldersKept) folders_.pop_front();
  folders_.push_back(std::move(index));
  return &folders_.back();
}

std::optional<std::string> NameCache::known_match(const std::string& folder, std::string_view name) {
  const std::lock_guard<std::mutex> held(mutex_);
  const FolderIndex* index = cached(key_of(folder));
  if (!index) return std::nullopt;
  return index->match(name);
}

std::string NameCache::find_match(const std::string& folder, std::string_view name) {
  const std::lock_guard<std::mutex> held(mutex_);
  std::string key = key_of(folder);
  const FolderIndex* index = cached(key);
  // A failed read stores nothing, so the next lookup tries the folder again.
  if (!index) index = read_folder(folder, std::move(key));
  return index ? index->match(name) : "";
}

void NameCache::created(const std::string& folder, const std::string& name) {
  const std::lock_guard<std::mutex> held(mutex_);
  // A folder not held needs no update: a later reading will find the name on disk.
  if (FolderIndex* index = cached(key_of(folder))) index->add(name);
}

void NameCache::removed(const std::string& folder, const std::string& name) {
  const std::lock_guard<std::mutex> held(mutex_);
  // When it was a folder, what is known of it goes too.
  const std::string itself = key_of(folder.empty() ? name : folder + "/" + name);
  // For the root the joined path is "//name", which key_of reduces to the "/name" used elsewhere.
  folders_.remove_if([&](const FolderIndex& index) { return index.key == itself; });
  if (FolderIndex* index = cached(key_of(folder))) index->remove(name);
}

void NameCache::clear() {
  const std::lock_guard<std::mutex> held(mutex_);
  folders_.clear();
}

}  // namespace host::posix
