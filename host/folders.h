// Folders on the host, and the questions the programs ask about names.
// Paths are DOS-form paths, resolved as files.h describes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform.h"
#include "host/result.h"

namespace host {

// Whether anything (file, folder, link) exists under the name.
bool exists(std::string_view dos_path);

// What the name is, after following links: a regular file, a folder,
// something else (a device, a FIFO), or nothing (a dangling link too).
platform::Kind kind_of(std::string_view dos_path);
// A link whose chain ends at nothing: never written through.
bool is_dangling_link(std::string_view dos_path);
// Whether both names lead to one existing file (a link, a hard link).
bool same_file(std::string_view dos_a, std::string_view dos_b);
// Fails when the folder exists but its entries cannot be reached (POSIX:
// no search permission); a folder that does not exist is no failure.
Status check_searchable(std::string_view dos_folder);

// Every entry of the folder whose name matches the DOS wildcard pattern, in
// the host's own listing order, "." and ".." included. A missing folder
// lists nothing; one that cannot be read is an Error. A name that holds a
// '\\' (which DOS could never list) is left out: it would be read as a
// path, not as one name.
Result<std::vector<std::string>> list_entries(std::string_view dos_folder, std::string_view pattern);

// An ordinary file as a DOS listing reports it: its name with a-z turned
// to A-Z, and its length.
struct FileListing {
  std::string name;
  std::uint64_t size = 0;
};

// Of a host's listing, the ordinary files that match the pattern: regular
// files only (no folders, links, devices; no hidden or system files),
// sorted by their reported name, so the same files list the same way on
// every host.
std::vector<FileListing> ordinary_files(const std::vector<platform::ListedEntry>& entries, std::string_view pattern);

// A folder the program works inside, held open from the moment it is
// found: files in it are created, listed, read and removed relative to it,
// so the folder swapped for a link meanwhile never leads elsewhere.
class WorkFolder {
 public:
  static Result<WorkFolder> open(std::string_view dos_path);

  // The path it was opened by, in the host's form.
  const std::string& path() const { return folder_.path; }
  const platform::Folder& folder() const { return folder_; }
  // The name under which a file of that name exists, matched without
  // regard to case; the name itself when there is none.
  std::string spelling(std::string_view name) const;
  Result<std::vector<FileListing>> ordinary_files(std::string_view pattern) const;
  Status remove(const std::string& name);

 protected:
  explicit WorkFolder(platform::Folder folder) : folder_(std::move(folder)) {}
  // Lets go of the folder before it is removed: Windows removes no folder
  // that is held open.
  void close_folder() { folder_.handle.reset(); }

 private:
  platform::Folder folder_;
};

// A private folder made for one run (mode 0700 on POSIX), with one atomic
// call, and removed with its ordinary files when the object goes, however
// the program unwinds. The removal never follows a link or another folder
// that has taken its name.
class TemporaryFolder : public WorkFolder {
 public:
  // Fails when the name is taken, in any case, by anything.
  static Result<TemporaryFolder> make(std::string_view dos_path);
  ~TemporaryFolder();
  TemporaryFolder(TemporaryFolder&&) = default;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;

 private:
  TemporaryFolder(platform::Folder folder, platform::Folder parent, std::string name, platform::Identity identity);

  platform::Folder parent_;
  std::string name_;
  platform::Identity identity_;
};

// The value of an environment variable, if set.
std::optional<std::string> environment_variable(const char* name);

}  // namespace host
