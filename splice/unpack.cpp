#include "splice/unpack.h"

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/names.h"
#include "host/path.h"
#include "splice/directory_read.h"
#include "splice/failure.h"
#include "splice/folder_path.h"
#include "splice/member_copy.h"
#include "splice/member_name.h"

namespace splice {

std::int16_t unpack_archive(std::string_view archive_path, std::string_view target_folder,
                            std::optional<std::string_view> filter, std::optional<std::string_view> source_track,
                            std::optional<std::string_view> destination_track, std::string* error) {
  const TrackRename rename(source_track, destination_track);
  const std::string folder = with_separator(target_folder);
  const std::string lowered_filter = host::to_lower_ascii(filter.value_or(""));

  host::InputFile archive;
  if (!archive.open(archive_path)) return failure(kArchiveUnopenable, "cannot open: " + archive.error(), error);
  std::uint32_t count = 0;
  // Too short to hold entry_count: as damaged as a directory that ends early.
  if (!read_member_count(archive, count)) return failure(kArchiveUnreadable, short_read_reason(archive), error);

  std::int16_t written = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    archive::ArchiveEntry entry;
    // Each entry is read at its own position, which also returns the
    // archive to the directory after the member before it.
    if (!archive::read_entry(archive, k, entry)) return failure(kArchiveUnreadable, short_read_reason(archive), error);
    const std::string name = host::to_lower_ascii(entry.name);
    if (name.find(lowered_filter) == std::string::npos) continue;

    const std::string output_name = rename.output_name(name);
    if (!stays_in_folder(output_name))
      return failure(kMemberUncreatable, "member name \"" + output_name + "\" would leave the folder", error);
    const std::string output_path = folder + output_name;
    host::OutputFile member;
    if (!member.create(output_path))
      return failure(kMemberUncreatable,
                     "cannot create member file " + host::native_path(output_path) + ": " + member.error(), error);
    if (!archive.seek(entry.offset)) return failure(kArchiveUnreadable, "cannot position: " + archive.error(), error);
    // A member whose last bytes are lost when it is closed is as incomplete
    // as one whose write failed.
    if (!copy_member(archive, member, entry.size) || !member.close())
      return failure(kMemberUnwritable,
                     "cannot write member file " + host::native_path(output_path) + ": " + member.error(), error);
    ++written;
  }
  return written;
}

}  // namespace splice
