/*
 * Packs the files of a folder that match a pattern into one archive: the directory first, then
 * each file's bytes. The files are listed once, and the count, name lengths and total size are
 * checked against that listing before the output is begun. The directory and the copying both work
 * from the same member list, so the order and sizes must stay the same between them.
 */
#include "splice/pack.h"

#include <vector>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/path.h"
#include "splice/failure.h"
#include "splice/folder_path.h"
#include "splice/member_copy.h"

namespace splice {

namespace {

// The members for the listed files, or the reason they cannot make an
// archive; checked before anything is created.
std::optional<std::string> plan_members(const std::vector<host::FileListing>& files,
                                        std::vector<archive::MemberSpec>& members) {
  // The total starts at the directory's own length: with three files, entries 0 to 2, that is
  // where entry 3 would start.
  std::uint64_t archive_size = archive::entry_position(std::uint32_t(files.size()));
  for (const host::FileListing& file : files) {
    if (file.name.size() > archive::kMaxNameLength)
      return "file name \"" + file.name + "\" is longer than 12 characters";
    archive_size += file.size;
    // Tested on the 64-bit total, before the size is narrowed to 32 bits for its entry.
    if (archive_size > kLargestArchive) return std::string("the archive would pass 4 GiB - 1 bytes");
    members.push_back({file.name, std::uint32_t(file.size)});
  }
  return std::nullopt;
}

}  // namespace

std::int16_t pack_folder(std::string_view archive_path, std::string_view source_folder,
                         std::optional<std::string_view> pattern, std::string* error) {
  const std::string folder = with_separator(source_folder);
  const std::string_view wanted = pattern && !pattern->empty() ? *pattern : "*.*";
  const std::vector<host::FileListing> files = host::list_ordinary_files(folder, wanted);
  // Nothing to pack counts as success with 0 members, and no output is begun.
  if (files.empty()) return 0;
  // This limit also keeps the member count within the 16-bit result.
  if (files.size() > archive::kMaxMembers) return failure(kTooManyMembers, "more than 2427 files to pack", error);
  std::vector<archive::MemberSpec> members;
  if (std::optional<std::string> unfit = plan_members(files, members))
    return failure(kArchiveUncreatable, *unfit, error);
  const std::vector<std::uint8_t> directory = archive::build_directory(members);

  host::ReplacementFile out;
  if (!out.begin(archive_path)) return failure(kArchiveUncreatable, "cannot create: " + out.error(), error);
  if (!out.write(directory.data(), directory.size()))
    return failure(kArchiveUnwritable, "cannot write: " + out.error(), error);
  for (const archive::MemberSpec& member : members) {
    const std::string input_path = folder + member.name;
    host::InputFile in;
    // Its entry already promises `size` bytes: a file that is gone would
    // leave a hole in the archive, so the packing fails instead.
    if (!in.open(input_path))
      return failure(kArchiveUnwritable, "cannot open " + host::native_path(input_path) + ": " + in.error(), error);
    if (!copy_member(in, out, member.size)) return failure(kArchiveUnwritable, "cannot write: " + out.error(), error);
  }
  // Each failure above returns before this commit, leaving the replacement uncommitted.
  if (!out.commit()) return failure(kArchiveUnwritable, "cannot write: " + out.error(), error);
  return std::int16_t(members.size());
}

}  // namespace splice
