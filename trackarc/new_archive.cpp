/*
 * Gathers the members of an archive to be written, then has the writer's layout plan and write
 * them. Members come from an open archive or from files and stay in order in one vector, beside an
 * index from folded name to place that must change along with it. The old archive's members are to
 * be taken before files are added: a file replaces a member of its name, but a member taken later
 * would replace the file. For writing, each member becomes an offset in the old archive or a
 * function that hands over its file.
 */
#include "trackarc/new_archive.h"

#include <algorithm>

#include "archive/format.h"
#include "archive/names.h"
#include "archive/writer.h"
#include "dos/names.h"
#include "dos/wildcard.h"
#include "host/interruption.h"
#include "host/path.h"
#include "trackarc/program.h"

namespace trackarc {

// Null when no name folds alike. The pointer leads into members_, so a later put or removal can
// leave it dangling.
const NewMember* NewArchive::find(std::string_view name) const {
  const std::size_t* place = places_.find(name);
  return place ? &members_[*place] : nullptr;
}

void NewArchive::put(NewMember member) {
  const std::size_t* earlier = places_.find(member.name);
  const std::size_t place = earlier ? *earlier : members_.size();
  // The index is set while the name can still be read, before the member is moved. With 3 members
  // held, a new name gets place 3 and is appended, while a name already at place 1 overwrites the
  // second member.
  places_.replace(member.name, place);
  if (place == members_.size())
    members_.push_back(std::move(member));
  else
    members_[place] = std::move(member);
}

std::vector<NewMember> NewArchive::remove_matching(std::string_view pattern) {
  // The predicate is true for members that stay, so the matches gather at the end, both groups
  // keeping their order: A.TXT, B.LP, C.TXT with *.TXT becomes B.LP, then A.TXT and C.TXT from
  // `removed` on. B.LP has moved from place 1 to 0, which is why the index is built anew below.
  const auto removed = std::stable_partition(members_.begin(), members_.end(), [&](const NewMember& member) {
    return !dos::wildcard_match(pattern, member.name);
  });
  std::vector<NewMember> gone(std::make_move_iterator(removed), std::make_move_iterator(members_.end()));
  members_.erase(removed, members_.end());
  index_names();
  return gone;
}

void NewArchive::rename(std::vector<std::string> names) {
  // No bounds are checked: `names` must hold at least as many names as there are members. Sizes
  // and sources stay as they are.
  for (std::size_t k = 0; k < members_.size(); ++k) members_[k].name = std::move(names[k]);
  index_names();
}

void NewArchive::index_names() {
  places_ = {};
  for (std::size_t k = 0; k < members_.size(); ++k) places_.add(members_[k].name, k);
}

base::Status NewArchive::take_members_of(host::InputFile& old, const std::string& shown) {
  // Only the pointer is kept, so the archive must stay alive and open until the members are
  // written.
  archive_ = &old;
  base::Status walked = archive::walk_members(old, [&](const archive::ArchiveEntry& entry) -> base::Status {
    if (host::interrupted()) return host::interruption_error();
    if (base::Status inside = archive::check_inside(entry, old.size()); !inside) return inside;
    // The name is checked in lower case, as a file's name, but stored in upper case: Track.Txt is
    // checked as track.txt and kept as TRACK.TXT.
    const std::string output_name = dos::to_lower_ascii(entry.name);
    if (base::Status checked = archive::check_file_name(output_name); !checked) return checked;
    put({dos::to_upper_ascii(output_name), entry.size, FromArchive{entry.offset}});
    return {};
  });
  if (!walked) return walked.error().within(shown);
  return {};
}

std::size_t NewArchive::hold(host::WorkFolder folder) {
  // Members refer to a folder by its index, which stays valid when the vector grows and moves its
  // elements; folders are never taken out.
  for (std::size_t k = 0; k < folders_.size(); ++k)
    if (host::same_folder(folders_[k], folder)) return k;
  folders_.push_back(std::move(folder));
  return folders_.size() - 1;
}

void NewArchive::add_file(std::size_t folder, const std::string& name, const host::FileStatus& status,
                          const std::string& shown, std::shared_ptr<host::InputFile> opened) {
  const std::string packed = dos::to_upper_ascii(name);
  if (base::Status checked = archive::check_member_name(packed); !checked) {
    refused_.push_back(checked.error().within(shown));
    return;
  }
  // Only names of added files count as duplicates here. A name that came from the old archive
  // passes, and put then replaces that member in its place.
  if (added_.holds(packed)) {
    refused_.push_back(base::Error{shown, "a second file named " + packed, base::Failure::not_a_name});
    return;
  }
  added_.add(packed);
  put({packed, status.size, FromFile{folder, name, status.identity, std::move(opened)}});
}

namespace {

// Why an entry that is no regular file, a link followed, is left out: what
// the entry itself is (`link`) and what it leads to.
std::string_view left_out_because(bool link, host::Kind leads_to) {
  // Callers deal with regular files first, since one would fall to the default and be called
  // special.
  switch (leads_to) {
    case host::Kind::missing: return "a dangling link";
    case host::Kind::folder: return link ? "a link to a folder" : "a folder";
    default: return link ? "a link to a special file" : "a special file";
  }
}

constexpr std::string_view kDotName = "its name begins with a dot";

}  // namespace

void NewArchive::leave_out(const std::string& shown, std::string_view why, LeftOut telling) {
  if (telling == LeftOut::told) tell(shown + ": left out: " + std::string(why));
}

base::Status NewArchive::add_path(std::string_view dos_path, const std::optional<host::Identity>& skipped) {
  // What cannot be found or opened is told as such (a status of its own),
  // apart from a name refused.
  using base::Failure;
  base::Result<host::Location> where = host::locate(dos_path);
  if (!where) return where.error().within(host::host_path(dos_path)).as(Failure::cannot_open);
  base::Result<host::FileStatus> named = where->status(host::Links::follow);
  if (!named) return named.error().within(where->shown).as(Failure::cannot_open);
  const bool link = where->seen.kind == host::Kind::link;
  if (named->kind == host::Kind::regular) {
    // Named outright, the archive being written is an error; met inside a folder, it is passed
    // over without a word.
    if (skipped && named->identity == *skipped) return base::Error{where->shown, "it is the archive being written"};
    if (where->name.starts_with('.')) {
      leave_out(where->shown, kDotName, LeftOut::told);
      return {};
    }
    // Only the folder is moved out of the location; its name and shown path are still read in the
    // same call.
    add_file(hold(std::move(where->folder)), where->name, *named, where->shown);
    return {};
  }
  // A link that leads nowhere also has the kind missing, but something is there under the name, so
  // it goes on to be left out as a dangling link.
  if (named->kind == host::Kind::missing && !link)
    return base::Error{where->shown, "no such file or folder", Failure::missing};
  if (named->kind != host::Kind::folder) {
    leave_out(where->shown, left_out_because(link, named->kind), LeftOut::told);
    return {};
  }
  base::Result<host::WorkFolder> opened = where->folder.open_folder_exactly(where->name);
  if (!opened) return opened.error().within(where->shown).as(Failure::cannot_open);
  opened->set_path(where->shown);
  base::Result<std::vector<host::ListedEntry>> entries = opened->sorted_entries();
  if (!entries) return entries.error().within("cannot list " + where->shown).as(Failure::cannot_open);
  // The folder is held before its entries are looked at, because entry_status and each FromFile
  // reach it through this index.
  const std::size_t folder = hold(std::move(opened.value()));
  for (const host::ListedEntry& entry : *entries) {
    const std::string shown = folders_[folder].shown(entry.name);
    // The same files go in on every host: no dot-files (which Windows and
    // macOS keep hidden: .DS_Store, ._*), no hidden or system files.
    if (entry.name.starts_with('.')) {
      leave_out(shown, kDotName, left_out_of_folders_);
      continue;
    }
    if (entry.hidden) {
      leave_out(shown, "a hidden or system file", left_out_of_folders_);
      continue;
    }
    std::shared_ptr<host::InputFile> opened;
    base::Result<host::FileStatus> status = entry_status(folder, entry, opened);
    // This ends the whole call, unlike a refused name; files of the folder added before it remain
    // in the set.
    if (!status) return status.error().within(shown).as(Failure::cannot_open);
    if (status->kind != host::Kind::regular) {
      leave_out(shown, left_out_because(entry.kind == host::Kind::link, status->kind), left_out_of_folders_);
      continue;
    }
    if (skipped && status->identity == *skipped) continue;
    add_file(folder, entry.name, *status, shown, std::move(opened));
  }
  return {};
}

base::Result<host::FileStatus> NewArchive::entry_status(std::size_t folder, const host::ListedEntry& entry,
                                                        std::shared_ptr<host::InputFile>& opened) {
  const host::WorkFolder& held = folders_[folder];
  if (entry.kind == host::Kind::regular && may_hold_open_ > 0) {
    auto file = std::make_shared<host::InputFile>();
    // A file that cannot be opened now (gone meanwhile, no permission, no
    // descriptor left) is asked about as any other entry is, and opened,
    // or refused, when its turn comes.
    if (file->open_exactly_in(held, entry.name)) {
      // Counted down only when the open succeeds, and over all add_path calls together, as nothing
      // here raises it again.
      --may_hold_open_;
      opened = std::move(file);
      // Taken from the file just opened, so the size and identity recorded belong to the very file
      // that will be read.
      return opened->status();
    }
  }
  return held.status(entry.name, host::Links::follow);
}

base::Result<std::unique_ptr<base::ByteSource>> NewArchive::open_file(const FromFile& from) const {
  // The file is moved out of the shared holder, which stays non-null, so it can be handed over
  // only once. It needs no identity check, being the file that was listed.
  if (from.opened) return std::unique_ptr<base::ByteSource>(std::make_unique<host::InputFile>(std::move(*from.opened)));
  const host::WorkFolder& folder = folders_[from.folder];
  const std::string shown = folder.shown(from.name);
  auto in = std::make_unique<host::InputFile>();
  if (base::Status opened = in->open_exactly_in(folder, from.name); !opened) return opened.error().within(shown);
  // The name may have come to mean another file since the listing, and the size planned for the
  // member was the listed file's.
  if (in->status().identity != from.identity) return base::Error{shown, "it is no longer the file that was listed"};
  return std::unique_ptr<base::ByteSource>(std::move(in));
}

base::Result<archive::Layout> NewArchive::layout(const std::string& shown) {
  std::vector<archive::MemberToWrite> members;
  for (const NewMember& member : members_) {
    if (const auto* from = std::get_if<FromFile>(&member.from)) {
      // The function keeps its own copy of the record, sharing any file already opened, but it
      // also holds `this`: the layout must be used while this object lives and its folders stay in
      // place.
      const FromFile file = *from;
      members.push_back({member.name, member.size,
                         archive::FromOpened{[this, file] { return open_file(file); },
                                             folders_[file.folder].shown(file.name)}});
    } else {
      const std::uint32_t offset = std::get<FromArchive>(member.from).offset;
      members.push_back({member.name, member.size, archive::FromArchive{archive_, offset}});
    }
  }
  base::Result<archive::Layout> planned = archive::Layout::plan(std::move(members));
  if (!planned) return planned.error().within(shown);
  return planned;
}

base::Status NewArchive::write_to(base::ByteSink& out, const std::string& shown) {
  base::Result<archive::Layout> planned = layout(shown);
  if (!planned) return planned.error();
  // Bytes go straight to the sink, with no replacement file to drop if a later member fails.
  if (base::Status written = planned->write(out); !written) return written.error().within(shown);
  return {};
}

base::Status NewArchive::write(host::WriteTarget target) {
  // Copied first, as the target is moved into begin and later failures still need its name.
  const std::string shown = target.shown;
  // Planned before the replacement file is begun, so members the format cannot hold are refused
  // with nothing created.
  base::Result<archive::Layout> planned = layout(shown);
  if (!planned) return planned.error();
  host::ReplacementFile out;
  if (base::Status begun = out.begin(std::move(target)); !begun) return begun.error().within(shown);
  if (base::Status written = planned->write(out); !written) return written.error().within(shown);
  // The old archive is read to the end: closed, so that its replacement
  // can take its name where the host renames nothing over an open file.
  if (archive_) archive_->close();
  if (base::Status committed = out.commit(); !committed) return committed.error().within(shown);
  return {};
}

}  // namespace trackarc
