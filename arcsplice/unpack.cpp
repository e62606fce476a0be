/*
 * Writes an archive's members out as separate files. unpack_archive opens the archive and gives
 * walk_members a visitor, which checks each output name, has the folder settle its spelling, and
 * lets unpack_member copy the bytes. The directory walk and the copies share one open InputFile,
 * so each copy first seeks to its own entry. The first failure stops the walk and travels up as a
 * Status; the caller then gets the error in place of the count.
 */
#include "arcsplice/unpack.h"

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/interruption.h"
#include "dos/names.h"
#include "host/path.h"
#include "dos/safe_names.h"
#include "arcsplice/member_copy.h"
#include "arcsplice/member_name.h"

namespace arcsplice {

base::Status check_output_name(const std::string& output_name) {
  if (dos::is_safe_file_name(output_name)) return {};
  return base::Error{"member name \"" + output_name + "\" cannot be a file", ""}.as(
      base::Failure::not_a_name);
}

base::Status unpack_member(host::InputFile& archive, host::WorkFolder& target, const std::string& output_name,
                           const archive::ArchiveEntry& entry) {
  const std::string shown = target.shown(output_name);
  host::OutputFile member;
  if (base::Status created = member.create_in(target, output_name); !created)
    return created.error().within("cannot create member file " + shown).as(base::Failure::cannot_write);
  archive.seek(entry.offset);
  // A failed copy may be the fault of either file. member.has_failed() tells them apart: if the
  // output is sound, the archive could not be read, and the error leaves without the member file's
  // name.
  base::Status copied = copy_member(archive, member, entry.size);
  // An archive that cannot be read is no end of it: its member is not
  // padded, the unpacking fails.
  if (!copied && !member.has_failed()) return copied.error().as(base::Failure::cannot_read);
  // A member whose last bytes are lost when it is closed is as incomplete
  // as one whose write failed.
  base::Status closed = member.close();
  if (!copied || !closed) {
    // The copy's error comes before the one from closing, since it happened first and is the
    // likelier cause.
    const base::Error& why = !copied ? copied.error() : closed.error();
    return why.within("cannot write member file " + shown).as(base::Failure::cannot_write);
  }
  return {};
}

base::Status walk_members(host::InputFile& archive, std::optional<std::string_view> filter,
                          const TrackRename& rename, const MemberVisitor& visit) {
  // Filter and member name are both lowered before the search, so "BRIS" finds "Bristol.trk".
  const std::string lowered_filter = dos::to_lower_ascii(filter.value_or(""));
  base::Status walked = archive::read_directory(archive, {}, [&](const archive::ArchiveEntry& entry) -> base::Status {
    // Asked once for each entry and ahead of the filter, so a walk in which nothing matches can be
    // interrupted too.
    if (host::interrupted()) return host::interruption_error();
    const std::string name = dos::to_lower_ascii(entry.name);
    if (name.find(lowered_filter) == std::string::npos) return {};
    // The filter has judged the name held in the archive; renaming comes after it and cannot
    // change which members pass.
    return visit(entry, rename.output_name(name));
  });
  // A failure of the archive itself is -3; the steps set their own codes.
  if (!walked && walked.error().is(base::Failure::other)) return walked.error().as(base::Failure::cannot_read);
  return walked;
}

base::Result<std::size_t> unpack_archive(std::string_view archive_path, host::WorkFolder& target,
                                          std::optional<std::string_view> filter,
                                          std::optional<std::string_view> source_track,
                                          std::optional<std::string_view> destination_track) {
  host::InputFile archive;
  if (base::Status opened = archive.open(archive_path); !opened)
    return opened.error().as(base::Failure::cannot_open);
  std::size_t written = 0;
  base::Status walked = walk_members(archive, filter, TrackRename(source_track, destination_track),
                                     [&](const archive::ArchiveEntry& entry, const std::string& output_name) {
                                       // A refused name ends the whole unpacking, not just this
                                       // member, and files written for earlier members stay in the
                                       // folder.
                                       if (base::Status checked = check_output_name(output_name); !checked)
                                         return checked;
                                       // The later of two members whose names fold alike
                                       // replaces the earlier one's file.
                                       base::Status unpacked =
                                           unpack_member(archive, target, target.spelling(output_name), entry);
                                       // Adds 1 for a success and 0 for a failure.
                                       written += unpacked.ok();
                                       return unpacked;
                                     });
  if (!walked) return walked.error();
  return written;
}

}  // namespace arcsplice
