#include "trackarc/new_archive.h"

#include <algorithm>

#include "archive/archive_format.h"
#include "dos/names.h"
#include "dos/safe_names.h"
#include "host/path.h"
#include "arcsplice/member_copy.h"
#include "arcsplice/pack.h"
#include "arcsplice/unpack.h"

namespace trackarc {

base::Status check_member_name(std::string_view name) {
  std::string quoted(name);
  quoted.insert(0, 1, '"').append("\" cannot be a member name");
  if (name.size() > archive::kMaxNameLength) return base::Error{quoted, "it is longer than 12 characters"};
  if (!dos::is_safe_file_name(dos::to_lower_ascii(name))) return base::Error{quoted, "it could not be a file"};
  return {};
}

NewMember* NewArchive::find(std::string_view name) {
  const std::string folded = dos::to_lower_ascii(name);
  for (NewMember& member : members_)
    if (dos::to_lower_ascii(member.name) == folded) return &member;
  return nullptr;
}

base::Status NewArchive::take_members_of(host::InputFile& archive, const std::string& shown) {
  archive_ = &archive;
  base::Status walked = arcsplice::walk_members(
      archive, std::nullopt, arcsplice::TrackRename(std::nullopt, std::nullopt),
      [&](const archive::ArchiveEntry& entry, const std::string& output_name) -> base::Status {
        if (base::Status checked = arcsplice::check_output_name(output_name); !checked) return checked;
        NewMember member{dos::to_upper_ascii(output_name), entry.size, FromArchive{entry.offset}};
        if (NewMember* earlier = find(member.name))
          *earlier = std::move(member);
        else
          members_.push_back(std::move(member));
        return {};
      });
  if (!walked) return walked.error().within(shown);
  return {};
}

std::size_t NewArchive::hold(host::WorkFolder folder) {
  for (std::size_t k = 0; k < folders_.size(); ++k)
    if (host::same_folder(folders_[k], folder)) return k;
  folders_.push_back(std::move(folder));
  return folders_.size() - 1;
}

base::Status NewArchive::add_file(std::size_t folder, const std::string& name,
                                  const host::FileStatus& status, const std::string& shown) {
  const std::string packed = dos::to_upper_ascii(name);
  if (base::Status checked = check_member_name(packed); !checked) return checked.error().within(shown);
  const std::string folded = dos::to_lower_ascii(packed);
  if (std::find(added_.begin(), added_.end(), folded) != added_.end())
    return base::Error{shown, "a second file named " + packed};
  added_.push_back(folded);
  NewMember member{packed, status.size, FromFile{folder, name, status.identity}};
  if (NewMember* replaced = find(packed))
    *replaced = std::move(member);
  else
    members_.push_back(std::move(member));
  return {};
}

base::Status NewArchive::add_path(std::string_view dos_path, const std::optional<host::Identity>& skipped) {
  base::Result<host::Location> where = host::locate(dos_path);
  if (!where) return where.error().within(host::host_path(dos_path));
  base::Result<host::FileStatus> named = where->status(true);
  if (!named) return named.error().within(where->shown);
  if (named->kind == host::Kind::regular) {
    if (skipped && named->identity == *skipped) return base::Error{where->shown, "it is the archive being written"};
    return add_file(hold(std::move(where->folder)), where->name, *named, where->shown);
  }
  if (named->kind == host::Kind::missing) return base::Error{where->shown, "no such file or folder"};
  if (named->kind != host::Kind::folder) return base::Error{where->shown, "not a regular file or a folder"};
  base::Result<host::WorkFolder> opened = where->folder.open_folder_exactly(where->name);
  if (!opened) return opened.error().within(where->shown);
  opened->set_path(where->shown);
  base::Result<std::vector<host::FileListing>> files = opened->ordinary_files("*.*");
  if (!files) return files.error().within("cannot list " + where->shown);
  const std::size_t folder = hold(std::move(opened.value()));
  for (const host::FileListing& file : *files) {
    base::Result<host::WorkFolder::Entry> entry = folders_[folder].look_up(file.name);
    if (!entry) return entry.error().within(folders_[folder].shown(file.name));
    if (skipped && entry->status.identity == *skipped) continue;
    if (base::Status added = add_file(folder, entry->name, entry->status, folders_[folder].shown(entry->name)); !added)
      return added;
  }
  return {};
}

base::Status NewArchive::copy_file(const NewMember& member, const FromFile& from, host::ReplacementFile& out) {
  const host::WorkFolder& folder = folders_[from.folder];
  const std::string shown = folder.shown(from.name);
  host::InputFile in;
  if (base::Status opened = in.open_in(folder, from.name); !opened) return opened.error().within(shown);
  if (in.status().identity != from.identity) return base::Error{shown, "it is no longer the file that was listed"};
  base::Status copied = arcsplice::copy_member(in, out, std::uint32_t(member.size));
  if (!copied && !out.has_failed()) return copied.error().within(shown);
  return copied;
}

base::Status NewArchive::write(host::WriteTarget target) {
  std::sort(members_.begin(), members_.end(), [](const NewMember& a, const NewMember& b) { return a.name < b.name; });
  std::vector<host::FileListing> listing;
  for (const NewMember& member : members_) listing.push_back({member.name, member.size});
  const std::string shown = target.shown;
  base::Result<std::vector<std::uint8_t>> directory = arcsplice::packed_directory(listing);
  if (!directory) return directory.error().within(shown);
  host::ReplacementFile out;
  if (base::Status begun = arcsplice::begin_archive(out, std::move(target), *directory); !begun)
    return begun.error().within(shown);
  for (const NewMember& member : members_) {
    base::Status copied;
    if (const auto* from = std::get_if<FromFile>(&member.from)) {
      copied = copy_file(member, *from, out);
    } else {
      archive_->seek(std::get<FromArchive>(member.from).offset);
      copied = arcsplice::copy_member(*archive_, out, std::uint32_t(member.size));
    }
    if (!copied) return copied.error().within(shown);
  }
  // The old archive is read to the end: closed, so that its replacement
  // can take its name where the host renames nothing over an open file.
  if (archive_) archive_->close();
  if (base::Status committed = arcsplice::commit_archive(out); !committed) return committed.error().within(shown);
  return {};
}

}  // namespace trackarc
