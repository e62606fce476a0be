#include "trackarc/member_file.h"

#include "archive/writer.h"
#include "host/files.h"

namespace trackarc {

namespace {

// The member written into the file begun, which then takes its name. A
// write that failed (a full disk, a file-size limit) and a file that
// could not take its name fail as cannot_write, except for a name taken
// meanwhile, which stays Failure::replaced.
base::Status fill_and_commit(base::ByteSource& archive, host::ReplacementFile& out, const std::string& shown,
                             const archive::ArchiveEntry& entry) {
  archive.seek(entry.offset);
  base::Status copied = archive::copy_exactly(archive, out, entry.size);
  // An archive that cannot be read, or ends inside the member, is the
  // archive's failure: the file begun is dropped, the extraction fails.
  if (!copied && !out.has_failed()) return copied;
  if (copied) copied = out.commit();
  if (!copied && copied.error().is(base::Failure::replaced)) return copied.error().within(shown);
  if (!copied) return copied.error().within("cannot write member file " + shown).as(base::Failure::cannot_write);
  return {};
}

}  // namespace

base::Found<> write_new_member_file(base::ByteSource& archive, const host::WorkFolder& folder, const std::string& name,
                                    const archive::ArchiveEntry& entry) {
  const std::string shown = folder.shown(name);
  host::ReplacementFile out;
  if (base::Status begun = out.begin_new(folder, name); !begun)
    return begun.error().within("cannot create member file " + shown).as(base::Failure::cannot_write);
  base::Status written = fill_and_commit(archive, out, shown, entry);
  if (!written && written.error().is(base::Failure::replaced)) return base::absent;
  if (!written) return written.error();
  folder.note_created(name);
  return base::present;
}

base::Status replace_with_member(base::ByteSource& archive, const host::WorkFolder& folder,
                                 const host::WorkFolder::Entry& existing, const archive::ArchiveEntry& entry) {
  host::ReplacementFile out;
  const std::string shown = folder.shown(existing.name);
  if (base::Status begun = out.begin({folder, existing.name, shown, existing.status}); !begun)
    return begun.error().within(shown);
  return fill_and_commit(archive, out, shown, entry);
}

}  // namespace trackarc
