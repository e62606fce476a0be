#include "lapledger/track_file.h"

namespace lapledger {

base::Found<> open_track_file(host::InputFile& file, const host::WorkFolder& folder, std::string_view name) {
  // The look-up itself may fail (the folder's listing, for a name spelled
  // in another case, needs a descriptor too): that is no missing file.
  const base::Result<host::WorkFolder::Entry> entry = folder.look_up(name);
  if (!entry) return entry.error().within(folder.shown(name));
  if (entry->status.kind == host::Kind::missing) return base::absent;
  const base::Status opened = file.open_exactly_in(folder, entry->name);
  if (opened) return base::present;
  if (opened.error().is(base::Failure::missing)) return base::absent;
  // Whether it failed as no file, or as a file that could not be opened,
  // only what the name now leads to tells on every host (Windows refuses
  // a folder as it refuses a file it may not read).
  const base::Result<host::FileStatus> now = folder.status(entry->name, host::Links::follow);
  if (now && now->kind != host::Kind::regular) return base::absent;
  return opened.error().within(folder.shown(entry->name));
}

}  // namespace lapledger
