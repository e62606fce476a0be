// Folders on the host, held open. A DOS-form path (path.h) is resolved
// once, where it enters: each component is looked up in the folder before
// it, held open, without regard to ASCII case (the exact name when it
// exists, otherwise the first entry in byte order whose name folds to the
// same letters; on Windows, otherwise the one folder whose name the file
// system folds alike beyond A-Z). From then on everything goes through the
// held folder, reached by its own spelling, so a name swapped for a link
// meanwhile never leads elsewhere.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform.h"
#include "base/result.h"

namespace host {

// What a name is, and what a file is, as the programs ask about them.
using Kind = platform::Kind;
using Links = platform::Links;
using FileStatus = platform::FileStatus;
using Identity = platform::Identity;
using ListedEntry = platform::ListedEntry;

// A folder the program works inside, held open from the moment it is
// found: files in it are looked up, created, listed, read and removed
// relative to it. A copy is another holder of the same opening, with the
// same index of its names, and a path of its own to show.
class WorkFolder {
 public:
  // The folder the DOS-form path names ("" or "." the current folder).
  static base::Result<WorkFolder> open(std::string_view dos_path);
  // The same, each folder on the way that is missing made (as mkdir -p
  // does) and held at once. An existing name on the way is followed when
  // it is a folder or a link of the user's own (or root's); a link that
  // another user planted is refused. Before anything is made, a device's
  // name anywhere on the way is refused ("cannot use as a folder"), and so
  // is each name to be made that dos/safe_names.h refuses ("cannot create
  // folder"), with the rule's reason (not_a_name).
  static base::Result<WorkFolder> open_making(std::string_view dos_path);
  // The folder a root of the host's paths names (path.h, split_root).
  static base::Result<WorkFolder> open_root(const std::string& root);
  // A folder the host has opened, known by its path.
  static WorkFolder adopt(platform::Folder folder) { return WorkFolder(std::move(folder)); }
  WorkFolder(const WorkFolder&);
  WorkFolder& operator=(const WorkFolder&);
  WorkFolder(WorkFolder&&) noexcept;
  WorkFolder& operator=(WorkFolder&&) noexcept;
  ~WorkFolder();

  // The folder `name` of this one, looked up as any name is, a link to a
  // folder followed (on Windows, a name that the file system folds as
  // more than one folder's is refused as ambiguous). Not being there, or being no folder, is an Error with
  // `missing` set (result.h).
  base::Result<WorkFolder> open_folder(std::string_view name) const;
  // The same, made when nothing has the name (open_making).
  base::Result<WorkFolder> open_or_make_folder(std::string_view name) const;
  // The same for a name as it is spelled, not looked up (a listing's).
  base::Result<WorkFolder> open_folder_exactly(const std::string& name) const;

  // The path it was opened by, in the host's form, as the user typed it.
  const std::string& path() const { return path_; }
  void set_path(std::string path) { path_ = std::move(path); }
  // A name in it as messages show it.
  std::string shown(std::string_view name) const;
  const platform::Folder& folder() const;

  // An entry as a look-up finds it: the name it has (the name given, when
  // nothing has it) and what the entry itself is, a link not followed.
  struct Entry {
    std::string name;
    platform::FileStatus status;  // Kind::missing when nothing has the name
  };
  // The entry whose name matches without regard to case.
  base::Result<Entry> look_up(std::string_view name) const;
  // Its name, when there is one.
  base::Found<std::string> find(std::string_view name) const;
  // The name as the folder's listing (read once, with this run's own
  // changes since) spells it, asking nothing of the entry itself: for a
  // small folder whose several files are opened by their names next.
  base::Found<std::string> listed_spelling(std::string_view name) const;
  // The same, or the name itself when there is none (or the folder cannot
  // be looked through).
  std::string spelling(std::string_view name) const;
  // The spelling the file system itself reaches: as spelling() finds it,
  // else, where the file system folds more than A-Z (Windows), the one name
  // of a new listing that it folds alike ("Äx.txt" for "äx.txt"); more than
  // one is refused as ambiguous.
  base::Result<std::string> host_spelling(std::string_view name) const;
  // Whether the folder's listing (read once, with this run's own changes
  // since) holds no name that folds as this one does: a name to create
  // without a look-up, by a creation that fails where someone has taken it
  // meanwhile (files.h, ReplacementFile::begin_new).
  bool listed_free(std::string_view name) const;
  // What the entry of that exact name is (Kind::missing when nothing); a
  // link followed when asked, as far as links may be followed.
  base::Result<platform::FileStatus> status(const std::string& name, Links links) const;

  // Every entry whose name matches the DOS wildcard pattern, in the host's
  // own listing order, "." and ".." included. A name that holds a '\\'
  // (which DOS could never list) is left out: it would be read as a path,
  // not as one name.
  base::Result<std::vector<std::string>> entries(std::string_view pattern) const;
  // Every entry but "." and "..", each with its own kind (a link is a
  // link) and Windows' hidden or system attribute, sorted by the name with
  // a-z turned to A-Z, so the same files list the same way on every host.
  base::Result<std::vector<platform::ListedEntry>> sorted_entries() const;

  // What the program itself does to the folder's names, so that later
  // look-ups see it.
  void note_created(const std::string& name) const;
  void note_removed(const std::string& name) const;
  base::Status remove(const std::string& name);

 protected:
  explicit WorkFolder(platform::Folder folder);
  // Lets go of the folder before it is removed: Windows removes no folder
  // that is held open.
  void close_folder() { shared_.reset(); }
  bool is_open() const { return shared_ != nullptr; }

 private:
  friend class TemporaryFolder;
  friend struct NewFolder;
  class Shared;

  // The host's listing, one at a time for all the holders of the folder.
  base::Result<std::vector<platform::ListedEntry>> list() const;

  std::shared_ptr<Shared> shared_;
  std::string path_;
};

// Whether the host's file system takes two names that differ for one
// (Windows: "äx.txt" and "Äx.txt"; POSIX: never), platform.h.
inline bool names_fold_alike(std::string_view a, std::string_view b) { return platform::folded_alike(a, b); }

// Whether the two hold the same folder.
bool same_folder(const WorkFolder& a, const WorkFolder& b);

// A name resolved once: the folder that holds it, held open, its spelling
// there (the spelling as given when nothing has that name), and what the
// entry was when it was looked up.
struct Location {
  WorkFolder folder;
  std::string name;
  std::string shown;  // the path as the user gave it, in the host's form
  platform::FileStatus seen;  // a link not followed

  // What the name is now.
  base::Result<platform::FileStatus> status(Links links) const { return folder.status(name, links); }
};

// The location of a name of the folder.
base::Result<Location> locate_in(const WorkFolder& folder, std::string_view name, std::string shown);

// The location of a DOS-form path: every folder on the way opened in turn,
// each looked up once. A folder on the way that is not there is an Error
// with `missing` set.
base::Result<Location> locate(std::string_view dos_path);

// A new folder `name` of the parent, made in one atomic call and opened,
// the opening checked to be the folder just made (not a link, a folder of
// the user's own, empty); absent when anything has the name, a dangling
// link included. On any other failure nothing made is left behind.
base::Found<WorkFolder> make_folder(const WorkFolder& parent, const std::string& name, platform::FolderAccess access);

// Moves the entry `name` of `from`, whole (a folder with all it holds), to
// the name `to_name` of `to` on the same file system, in one step, only
// where nothing has that name, in any case: absent, and nothing moved,
// when something has it.
base::Found<> move_to_free_name(const WorkFolder& from, const std::string& name, const WorkFolder& to,
                                const std::string& to_name);

// A private folder made for one run (mode 0700 on POSIX), with one atomic
// call, and removed with its ordinary files when the object goes, however
// the program unwinds. The removal never follows a link or another folder
// that has taken its name.
class TemporaryFolder : public WorkFolder {
 public:
  // Absent (no failure) when the name is taken, in any case, by anything.
  // A folder that is to be moved into place whole once filled is made
  // with the access of any new folder.
  static base::Found<TemporaryFolder> make(const WorkFolder& parent, const std::string& name,
                                           platform::FolderAccess access = platform::FolderAccess::private_to_user);
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  TemporaryFolder(TemporaryFolder&&) = default;
  TemporaryFolder& operator=(TemporaryFolder&&) = delete;

  // Leaves the folder and what it holds where they are when the object
  // goes: what it holds is the user's, and the message that fails the
  // run names it.
  void keep() { kept_ = true; }

  // Moves the folder, with what it holds, to the name `to_name` of `to`
  // (move_to_free_name): from then on it is no longer removed. Absent,
  // and the folder left to be removed as before, when something has the
  // name.
  base::Found<> move_to_free_name(const WorkFolder& to, const std::string& to_name);

 private:
  TemporaryFolder(WorkFolder folder, WorkFolder parent, std::string name, platform::Identity identity);
  void remove_all() noexcept;

  WorkFolder parent_;
  std::string name_;
  platform::Identity identity_;
  bool kept_ = false;
};

// The value of an environment variable, if set; a failure where the host
// holds a value that UTF-8 cannot hold (Windows).
base::Found<std::string> environment_variable(const char* name);

}  // namespace host
