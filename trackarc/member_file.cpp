#include "trackarc/member_file.h"

#include "archive/writer.h"
#include "host/files.h"

namespace trackarc {

namespace {

// The member written into the file just created, which is then closed.
base::Status fill_member_file(base::ByteSource& archive, host::OutputFile& member, const std::string& shown,
                              const archive::ArchiveEntry& entry) {
  archive.seek(entry.offset);
  base::Status copied = archive::copy_padded(archive, member, entry.size);
  // An archive that cannot be read is no end of it: its member is not
  // padded, the extraction fails.
  if (!copied && !member.has_failed()) return copied;
  // A member whose last bytes are lost when it is closed is as incomplete
  // as one whose write failed.
  base::Status closed = member.close();
  if (!copied || !closed) {
    const base::Error& why = !copied ? copied.error() : closed.error();
    return why.within("cannot write member file " + shown).as(base::Failure::cannot_write);
  }
  return {};
}

base::Error cannot_create(const base::Error& why, const std::string& shown) {
  return why.within("cannot create member file " + shown).as(base::Failure::cannot_write);
}

}  // namespace

base::Status write_member_file(base::ByteSource& archive, host::WorkFolder& folder, const std::string& name,
                               const archive::ArchiveEntry& entry) {
  const std::string shown = folder.shown(name);
  host::OutputFile member;
  if (base::Status created = member.create_in(folder, name); !created) return cannot_create(created.error(), shown);
  return fill_member_file(archive, member, shown, entry);
}

base::Result<bool> write_new_member_file(base::ByteSource& archive, host::WorkFolder& folder, const std::string& name,
                                         const archive::ArchiveEntry& entry) {
  const std::string shown = folder.shown(name);
  host::OutputFile member;
  base::Result<bool> created = member.create_new_in(folder, name);
  if (!created) return cannot_create(created.error(), shown);
  if (!*created) return false;
  if (base::Status filled = fill_member_file(archive, member, shown, entry); !filled) return filled.error();
  return true;
}

}  // namespace trackarc
