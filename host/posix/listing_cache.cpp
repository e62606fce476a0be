#include "host/posix/listing_cache.h"

#include <dirent.h>

#include <algorithm>
#include <list>
#include <unordered_map>
#include <set>
#include <utility>
#include <vector>

#include "host/names.h"

namespace host::posix {

namespace {

struct FolderIndex {
  std::string key;  // the folder's path, lexically normalised
  // Folded name -> the names with that folding, in byte order, so that a
  // removal needs no second reading of the folder.
  std::unordered_map<std::string, std::set<std::string>> by_folded;

  void add(const std::string& name) { by_folded[to_lower_ascii(name)].insert(name); }
  void remove(const std::string& name) {
    auto names = by_folded.find(to_lower_ascii(name));
    if (names == by_folded.end()) return;
    names->second.erase(name);
    if (names->second.empty()) by_folded.erase(names);
  }
  std::string match(std::string_view name) const {
    auto names = by_folded.find(to_lower_ascii(name));
    if (names == by_folded.end()) return "";
    std::string exact(name);
    return names->second.count(exact) ? exact : *names->second.begin();
  }
};

// The folders a run keeps coming back to stay, the least recently used
// go: the track scan moves from one track folder to the next.
constexpr std::size_t kFoldersKept = 16;
std::list<FolderIndex> cache;

// "a/./b/" and "a/b" are one key, as are "a/b/.." and "a".
std::string normalise(std::string_view folder) {
  std::vector<std::string_view> parts;
  bool absolute = !folder.empty() && folder.front() == '/';
  std::size_t start = 0;
  while (start <= folder.size()) {
    std::size_t end = std::min(folder.find('/', start), folder.size());
    std::string_view part = folder.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..")
        parts.pop_back();
      else if (!absolute)
        parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string key = absolute ? "/" : "";
  for (std::string_view part : parts) {
    if (!key.empty() && key.back() != '/') key += '/';
    key += part;
  }
  return key.empty() ? "." : key;
}

FolderIndex* cached(const std::string& key) {
  auto it = std::find_if(cache.begin(), cache.end(), [&](const FolderIndex& index) { return index.key == key; });
  if (it == cache.end()) return nullptr;
  cache.splice(cache.end(), cache, it);  // now the most recently used
  return &cache.back();
}

const FolderIndex* read_folder(const std::string& folder, std::string key) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return nullptr;
  FolderIndex index{std::move(key), {}};
  while (dirent* entry = readdir(dir)) index.add(entry->d_name);
  closedir(dir);
  if (cache.size() == kFoldersKept) cache.pop_front();
  cache.push_back(std::move(index));
  return &cache.back();
}

std::pair<std::string, std::string> split_last(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

std::optional<std::string> known_match(const std::string& folder, std::string_view name) {
  const FolderIndex* index = cached(normalise(folder));
  if (!index) return std::nullopt;
  return index->match(name);
}

std::string find_match(const std::string& folder, std::string_view name) {
  std::string key = normalise(folder);
  const FolderIndex* index = cached(key);
  if (!index) index = read_folder(folder, std::move(key));
  return index ? index->match(name) : "";
}

void note_created(const std::string& path) {
  auto [folder, name] = split_last(path);
  if (FolderIndex* index = cached(normalise(folder))) index->add(name);
}

void note_removed(const std::string& path) {
  auto [folder, name] = split_last(path);
  const std::string itself = normalise(path);  // when it was a folder
  cache.remove_if([&](const FolderIndex& index) { return index.key == itself; });
  if (FolderIndex* index = cached(normalise(folder))) index->remove(name);
}

}  // namespace host::posix
