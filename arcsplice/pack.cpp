/*
 * Turns one listing of a folder into an archive in two passes: the directory is computed from the
 * listed names and sizes, then the files' bytes are appended behind it. The steps share one
 * replacement file, so they must run as begin, then each member, then commit. Every step hands its
 * failure up at once, and a failure before the commit returns without reaching it.
 */
#include "arcsplice/pack.h"

#include <vector>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/path.h"
#include "arcsplice/member_copy.h"

namespace arcsplice {

base::Result<std::vector<std::uint8_t>> packed_directory(const std::vector<host::FileListing>& files) {
  std::vector<archive::MemberToPack> members;
  // The order here fixes the order of the bytes: pack_member must later be called for the same
  // files in the same sequence.
  for (const host::FileListing& file : files) members.push_back({file.name, file.size});
  base::Result<std::vector<std::uint8_t>> directory = archive::build_directory(members);
  return directory;
}

base::Status begin_archive(host::ReplacementFile& out, host::WriteTarget archive,
                           const std::vector<std::uint8_t>& directory) {
  if (base::Status begun = out.begin(std::move(archive)); !begun)
    return begun.error().as(base::Failure::cannot_write);
  if (base::Status written = out.write(directory.data(), directory.size()); !written)
    return written.error().as(base::Failure::cannot_write);
  return {};
}

base::Status pack_member(const host::WorkFolder& source, const host::FileListing& file, host::ReplacementFile& out) {
  host::InputFile in;
  // Its entry already promises `size` bytes: a file that is gone would
  // leave a hole in the archive, so the packing fails instead.
  const std::string shown = source.shown(file.name);
  if (base::Status opened = in.open_in(source, file.name); !opened)
    return opened.error().within(shown).as(base::Failure::cannot_write);
  // A copy can fail on either side. When the output failed, the error passes without the member's
  // path; otherwise reading is to blame and the path is added. Both become cannot_write.
  if (base::Status copied = copy_member(in, out, std::uint32_t(file.size)); !copied)
    return (out.has_failed() ? copied.error() : copied.error().within(shown)).as(base::Failure::cannot_write);
  return {};
}

base::Status commit_archive(host::ReplacementFile& out) {
  if (base::Status committed = out.commit(); !committed)
    return committed.error().as(base::Failure::cannot_write);
  return {};
}

base::Result<std::size_t> pack_folder(std::string_view archive_path, const host::WorkFolder& source,
                                       std::optional<std::string_view> pattern) {
  const std::string_view wanted = pattern && !pattern->empty() ? *pattern : "*.*";
  base::Result<std::vector<host::FileListing>> files = source.ordinary_files(wanted);
  if (!files) return files.error().within("cannot list " + source.path()).as(base::Failure::cannot_write);
  // With no match the count is 0 and no target is opened, so an existing archive stays.
  if (files->empty()) return std::size_t(0);
  base::Result<std::vector<std::uint8_t>> directory = packed_directory(*files);
  // This error keeps its own kind, unlike the others here, which become cannot_write.
  if (!directory) return directory.error();
  base::Result<host::WriteTarget> target = host::target_for_writing(archive_path);
  if (!target) return target.error().as(base::Failure::cannot_write);
  host::ReplacementFile out;
  if (base::Status begun = begin_archive(out, std::move(target.value()), *directory); !begun) return begun.error();
  for (const host::FileListing& file : *files)
    if (base::Status packed = pack_member(source, file, out); !packed) return packed.error();
  if (base::Status committed = commit_archive(out); !committed) return committed.error();
  return files->size();
}

}  // namespace arcsplice
