#include "folder_packing.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "archive/format.h"
#include "archive/names.h"
#include "archive/writer.h"
#include "archive/track_rename.h"
#include "dos/names.h"
#include "dos/wildcard.h"
#include "host/files.h"
#include "trackarc/member_file.h"

namespace testing_support {

namespace {

// An ordinary file as a DOS listing reports it: its name with a-z turned
// to A-Z, and its length.
struct FileListing {
  std::string name;
  std::uint64_t size = 0;
};

// The folder's ordinary files that match the pattern: regular files only
// (no folders, links, devices; no hidden or system files), sorted by their
// reported name, so the same files list the same way on every host.
base::Result<std::vector<FileListing>> ordinary_files(const host::WorkFolder& folder, std::string_view pattern) {
  base::Result<std::vector<host::ListedEntry>> entries = folder.sorted_entries();
  if (!entries) return entries.error();
  std::vector<FileListing> files;
  for (const host::ListedEntry& entry : *entries) {
    if (entry.kind != host::Kind::regular || entry.hidden || !dos::wildcard_match(pattern, entry.name)) continue;
    base::Result<host::FileStatus> status = folder.status(entry.name, host::Links::dont_follow);
    if (!status) return status.error();
    files.push_back({dos::to_upper_ascii(entry.name), status->size});
  }
  std::stable_sort(files.begin(), files.end(), [](const FileListing& a, const FileListing& b) { return a.name < b.name; });
  return files;
}

// A listed file of the folder, opened when the writer comes to it: one
// that is gone would leave a hole in the archive, so the packing fails.
archive::MemberToWrite member_of(const host::WorkFolder& source, const FileListing& file) {
  const std::string shown = source.shown(file.name);
  auto open = [&source, name = file.name, shown]() -> base::Result<std::unique_ptr<base::ByteSource>> {
    auto in = std::make_unique<host::InputFile>();
    if (base::Status opened = in->open_in(source, name); !opened) return opened.error().within(shown);
    return std::unique_ptr<base::ByteSource>(std::move(in));
  };
  return {file.name, file.size, archive::FromOpened{open, shown}};
}

// The member as a file of the folder: a new one, or one that replaces the
// file of that name in any case.
base::Status unpack_member(base::ByteSource& archive, const host::WorkFolder& target, const std::string& name,
                           const archive::ArchiveEntry& entry) {
  base::Result<host::WorkFolder::Entry> existing = target.look_up(name);
  if (!existing) return existing.error();
  if (existing->status.kind != host::Kind::missing) return trackarc::replace_with_member(archive, target, *existing, entry);
  base::Found<> made = trackarc::write_new_member_file(archive, target, existing->name, entry);
  if (made.failed()) return made.error();
  if (made.absent()) return base::Error{"cannot create member file " + target.shown(name), "it was made meanwhile", base::Failure::cannot_write};
  return {};
}

}  // namespace

base::Result<std::size_t> pack_folder(std::string_view archive_path, const host::WorkFolder& source,
                                      std::optional<std::string_view> pattern) {
  using base::Failure;
  const std::string_view wanted = pattern && !pattern->empty() ? *pattern : "*.*";
  base::Result<std::vector<FileListing>> files = ordinary_files(source, wanted);
  if (!files) return files.error().within("cannot list " + source.path()).as(Failure::cannot_write);
  if (files->empty()) return std::size_t(0);
  std::vector<archive::MemberToWrite> members;
  for (const FileListing& file : *files) members.push_back(member_of(source, file));
  base::Result<archive::Layout> layout = archive::Layout::plan(std::move(members));
  if (!layout) return layout.error();
  base::Result<host::WriteTarget> target = host::target_for_writing(archive_path);
  if (!target) return target.error().as(Failure::cannot_write);
  host::ReplacementFile out;
  if (base::Status begun = out.begin(std::move(target.value())); !begun) return begun.error().as(Failure::cannot_write);
  if (base::Status written = layout->write(out); !written) return written.error().as(Failure::cannot_write);
  if (base::Status committed = out.commit(); !committed) return committed.error().as(Failure::cannot_write);
  return files->size();
}

base::Result<std::size_t> unpack_archive(std::string_view archive_path, host::WorkFolder& target,
                                         std::optional<std::string_view> filter,
                                         std::optional<std::string_view> source_track,
                                         std::optional<std::string_view> destination_track) {
  host::InputFile archive;
  if (base::Status opened = archive.open(archive_path); !opened) return opened.error().as(base::Failure::cannot_open);
  const std::string lowered_filter = dos::to_lower_ascii(filter.value_or(""));
  const archive::TrackRename rename(source_track, destination_track);
  std::size_t written = 0;
  base::Status walked = archive::walk_members(archive, [&](const archive::ArchiveEntry& entry) -> base::Status {
    const std::string name = dos::to_lower_ascii(entry.name);
    if (name.find(lowered_filter) == std::string::npos) return {};
    const std::string output_name = rename.output_name(name);
    if (base::Status checked = archive::check_file_name(output_name); !checked) return checked;
    if (base::Status inside = archive::check_inside(entry, archive.size()); !inside) return inside;
    // The later of two members whose names fold alike replaces the
    // earlier one's file.
    base::Status unpacked = unpack_member(archive, target, output_name, entry);
    written += unpacked.ok();
    return unpacked;
  });
  if (!walked) return walked.error();
  return written;
}

}  // namespace testing_support
