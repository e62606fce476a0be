#include "trackarc/member_file.h"

#include "archive/writer.h"
#include "host/files.h"

namespace trackarc {

base::Status write_member_file(base::ByteSource& archive, host::WorkFolder& folder, const std::string& name,
                               const archive::ArchiveEntry& entry) {
  const std::string shown = folder.shown(name);
  host::OutputFile member;
  if (base::Status created = member.create_in(folder, name); !created)
    return created.error().within("cannot create member file " + shown).as(base::Failure::cannot_write);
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

}  // namespace trackarc
