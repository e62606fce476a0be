// Case-insensitive name lookup on POSIX, where names are case-sensitive.
// A folder is read once, when a name in it is first missed, and kept, so
// resolving every file of every track reads each folder at most once
// instead of once per file. The host updates it inside the calls that
// change the disk; a run is short, so changes by others are not watched for.
// Folders are keyed by their path as given, "." components and doubled
// separators aside: "a/link/.." is not "a" when link leads elsewhere.
// Safe to use from several threads: a merge unpacks on a few at once.
#pragma once

#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace host::posix {

class NameCache {
 public:
  // For a folder that has been read: the exact name if it is there,
  // otherwise the first name in byte order that matches without regard to
  // ASCII case, otherwise "". Nothing for a folder not read yet.
  std::optional<std::string> known_match(const std::string& folder, std::string_view name);
  // The same, reading the folder first when needed; "" when nothing matches
  // or the folder cannot be read.
  std::string find_match(const std::string& folder, std::string_view name);

  void created(const std::string& folder, const std::string& name);
  void removed(const std::string& folder, const std::string& name);
  void clear();

 private:
  struct FolderIndex {
    std::string key;
    // Folded name -> the names with that folding, in byte order, so that a
    // removal needs no second reading of the folder.
    std::unordered_map<std::string, std::set<std::string>> by_folded;
    void add(const std::string& name);
    void remove(const std::string& name);
    std::string match(std::string_view name) const;
  };

  FolderIndex* cached(const std::string& key);
  FolderIndex* read_folder(const std::string& folder, std::string key);

  // The folders a run keeps coming back to stay, the least recently used
  // go: the track scan moves from one track folder to the next.
  static constexpr std::size_t kFoldersKept = 16;
  std::list<FolderIndex> folders_;
  std::mutex mutex_;
};

}  // namespace host::posix
