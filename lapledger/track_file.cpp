#include "lapledger/track_file.h"

namespace lapledger {

base::Found<> open_track_file(host::InputFile& file, const host::WorkFolder& folder, std::string_view name) {
  // A track's few files are found in one listing of its folder, and each
  // opened by the name it gives, nothing asked of the name before. The
  // listing itself may fail (it needs a descriptor too): that is no missing
  // file.
  const base::Found<std::string> spelled = folder.listed_spelling(name);
  if (spelled.failed()) return spelled.error().within(folder.shown(name));
  if (spelled.absent()) return base::absent;
  const std::string& spelling = *spelled;
  const base::Status opened = file.open_exactly_in(folder, spelling);
  if (opened) return base::present;
  if (opened.error().is(base::Failure::missing)) return base::absent;
  // Whether it failed as no file, or as a file that could not be opened,
  // only what the name now leads to tells on every host (Windows refuses
  // a folder as it refuses a file it may not read).
  const base::Result<host::FileStatus> now = folder.status(spelling, host::Links::follow);
  if (now && now->kind != host::Kind::regular) return base::absent;
  return opened.error().within(folder.shown(spelling));
}

}  // namespace lapledger
