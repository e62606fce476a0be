#include "host/posix/listing_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/names.h"

namespace host::posix {

namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

struct FolderIndex {
  std::string key;  // the folder's path, lexically normalised
  FolderId id;
  // Folded name -> the on-disk names with that folding, in byte order, so
  // that a removal can be applied without reading the folder again.
  std::unordered_map<std::string, std::set<std::string>> by_folded;
};

// A handful of folders is all a run revisits: the track scan goes through
// one track folder after the other.
constexpr std::size_t kFoldersKept = 16;
std::deque<FolderIndex> cache;

// "a/./b/" and "a/b" are one key, as are "a/b/.." and "a".
std::string normalise(const std::string& folder) {
  std::vector<std::string> parts;
  bool absolute = !folder.empty() && folder.front() == '/';
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    std::string part = folder.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    start = end + 1;
  }
  std::string key = absolute ? "/" : "";
  for (const std::string& part : parts) {
    if (!key.empty() && key.back() != '/') key += '/';
    key += part;
  }
  return key.empty() ? "." : key;
}

bool folder_id(const std::string& folder, FolderId& id) {
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

void forget(const std::string& key) {
  cache.erase(std::remove_if(cache.begin(), cache.end(), [&](const FolderIndex& index) { return index.key == key; }),
              cache.end());
}

const FolderIndex* index_folder(const std::string& folder) {
  FolderId id;
  if (!folder_id(folder, id)) return nullptr;
  std::string key = normalise(folder);
  for (const FolderIndex& index : cache)
    if (index.key == key && index.id == id) return &index;
  forget(key);  // the path now names another folder
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return nullptr;
  FolderIndex index{std::move(key), id, {}};
  while (dirent* entry = readdir(dir)) index.by_folded[to_lower_ascii(entry->d_name)].insert(entry->d_name);
  closedir(dir);
  if (cache.size() == kFoldersKept) cache.pop_front();
  cache.push_back(std::move(index));
  return &cache.back();
}

void split_last(const std::string& path, std::string& folder, std::string& name) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    folder.clear();
    name = path;
  } else {
    folder = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

}  // namespace

std::string find_folded(const std::string& folder, std::string_view name) {
  const FolderIndex* index = index_folder(folder);
  if (!index) return "";
  auto found = index->by_folded.find(to_lower_ascii(name));
  return found == index->by_folded.end() ? "" : *found->second.begin();
}

void note_created(const std::string& path) {
  std::string folder, name;
  split_last(path, folder, name);
  FolderId id;
  if (!folder_id(folder, id)) return;
  for (FolderIndex& index : cache)
    if (index.id == id) index.by_folded[to_lower_ascii(name)].insert(name);
}

void note_removed(const std::string& path) {
  std::string folder, name;
  split_last(path, folder, name);
  forget(normalise(path));  // the path itself, when it was a folder
  FolderId id;
  if (!folder_id(folder, id)) return;
  // Another name of the same folding, if any, takes its place.
  for (FolderIndex& index : cache) {
    if (!(index.id == id)) continue;
    auto names = index.by_folded.find(to_lower_ascii(name));
    if (names == index.by_folded.end()) continue;
    names->second.erase(name);
    if (names->second.empty()) index.by_folded.erase(names);
  }
}

}  // namespace host::posix
