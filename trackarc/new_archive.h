// The member set of an archive to be written, and its writing. Each member
// knows where its bytes come from: the archive being rewritten, held open,
// or a file of a folder. A file a folder lists is opened as it is listed,
// which tells its size and that it is a regular file, and held open until
// its turn, as many as the host lets the program hold
// (host::files_to_hold_open); past them, and for a file named on the
// command line, its status is asked as it is listed and the file opened
// only when its turn comes. The archive comes out of the one writer
// (archive/writer.h), in its layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "archive/writer.h"
#include "dos/folded_names.h"
#include "host/files.h"
#include "host/folders.h"
#include "base/result.h"

namespace trackarc {

struct FromArchive {
  std::uint32_t offset = 0;
};

struct FromFile {
  std::size_t folder = 0;  // of NewArchive's held folders
  std::string name;        // as the folder spells it
  host::Identity identity;  // what it was when it was listed
  // The file itself, when it was opened as it was listed.
  std::shared_ptr<host::InputFile> opened;
};

struct NewMember {
  std::string name;  // upper-cased, as a DOS listing reports it
  std::uint64_t size = 0;
  std::variant<FromArchive, FromFile> from;
};

// Whether an entry that is left out (see NewArchive::add_path) is told on
// standard error.
enum class LeftOut { untold, told };

class NewArchive {
 public:
  // What becomes of each entry of a folder that is left out; what a
  // command line names and leaves out is told whatever this says.
  explicit NewArchive(LeftOut left_out_of_folders) : left_out_of_folders_(left_out_of_folders) {}

  // The members of the open archive as extracting it would leave them as
  // files: a name that cannot be a file is refused, and so is a member the
  // archive does not wholly hold; the later of two members whose names
  // fold alike takes the earlier one's place.
  base::Status take_members_of(host::InputFile& archive, const std::string& shown);

  // The file, or a folder's files in the order of their upper-cased names,
  // as members: a link to a regular file is followed, and the member takes
  // the link's name. Left out, each told as left out ("<path>: left out:
  // a folder"): folders within the folder, links to them, special files
  // (FIFOs, devices, sockets) and links to them, dangling links, names
  // that begin with a dot and, on Windows, hidden or system files. A name
  // that cannot be a member's is refused, and so is one given twice, each
  // kept in refused_names() while the others go on. A member of the same
  // name, in any case, taken from the archive is replaced. A file that is
  // `skipped` (the archive being written, found in a folder) is left out.
  base::Status add_path(std::string_view dos_path, const std::optional<host::Identity>& skipped);
  // Every name add_path refused, in the order met.
  const std::vector<base::Error>& refused_names() const { return refused_; }

  const std::vector<NewMember>& members() const { return members_; }
  // The member whose name folds as this one does.
  const NewMember* find(std::string_view name) const;
  // The members whose names match the DOS wildcard pattern, taken out in
  // their order; the others keep theirs.
  std::vector<NewMember> remove_matching(std::string_view pattern);
  // Every member under the name of the same place in `names`, no two of
  // which fold alike.
  void rename(std::vector<std::string> names);

  // Refused, before anything is written, when the format cannot hold the
  // members. Then the archive is written beside the target and renamed
  // over it once complete. A file that has come up short of its listed
  // size since it was listed, or is no longer the file listed, fails the
  // writing, and the target stays as it was.
  base::Status write(host::WriteTarget target);
  // The same archive written out to the sink as it is planned (standard
  // output), nothing to replace; `shown` names it in a failure.
  base::Status write_to(base::ByteSink& out, const std::string& shown);

 private:
  // Tells that the entry is left out, and why, when it is to be told.
  static void leave_out(const std::string& shown, std::string_view why, LeftOut telling);
  void add_file(std::size_t folder, const std::string& name, const host::FileStatus& status,
                const std::string& shown, std::shared_ptr<host::InputFile> opened = nullptr);
  // What the entry of a folder's listing is, a link followed: a regular
  // file per the listing opened at once while the program may hold
  // another open (`opened` then holds it), else its status asked.
  base::Result<host::FileStatus> entry_status(std::size_t folder, const host::ListedEntry& entry,
                                              std::shared_ptr<host::InputFile>& opened);
  // The member in the place of the one whose name folds as its own does,
  // as a later member replaces an earlier one when unpacked; else after
  // the others.
  void put(NewMember member);
  // places_ anew from the members' names.
  void index_names();
  // The folder's place among those held, the same folder held once.
  std::size_t hold(host::WorkFolder folder);
  // The writer's plan for the members, refused when the format cannot
  // hold them.
  base::Result<archive::Layout> layout(const std::string& shown);
  // The listed file: the one opened as it was listed, or opened now and
  // refused when it is no longer the file that was listed.
  base::Result<std::unique_ptr<base::ByteSource>> open_file(const FromFile& from) const;

  host::InputFile* archive_ = nullptr;
  std::vector<host::WorkFolder> folders_;
  std::vector<NewMember> members_;
  dos::FoldedNames<std::size_t> places_;  // each member's name to its place in members_
  dos::FoldedNames<> added_;  // the names of the files added
  std::vector<base::Error> refused_;
  LeftOut left_out_of_folders_;
  std::size_t may_hold_open_ = host::files_to_hold_open();
};

}  // namespace trackarc
