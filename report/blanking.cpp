#include "report/blanking.h"

#include <cstdio>
#include <string>

#include "host/console.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"
#include "dos/text.h"

namespace report {

namespace {

// Writes the backup's lines, less the RACEO lines, to a new file that
// replaces the records file only once it is complete. Reading from the
// backup, never from records.txt, keeps the source stable while it is
// replaced.
host::Status rewrite_without_raceo(const std::string& records, const std::string& backup) {
  const std::string cannot_read = "cannot read " + host::host_path(backup);
  host::InputFile source;
  if (host::Status opened = source.open(backup); !opened) return opened.error().within(cannot_read);
  host::ReplacementFile rewritten;
  if (host::Status begun = rewritten.begin(records); !begun) return begun.error().within("cannot rewrite");
  if (host::Status copied = dos::copy_lines_without(source, rewritten, "RACEO"); !copied) {
    // The replacement is abandoned on the way out.
    return copied.error().within(rewritten.has_failed() ? "cannot rewrite" : cannot_read);
  }
  if (host::Status committed = rewritten.commit(); !committed) return committed.error().within("cannot rewrite");
  return {};
}

}  // namespace

void blank_track_records(std::string_view track_folder_name) {
  const std::string folder = "tracks\\" + std::string(track_folder_name);
  const std::string records = folder + "\\records.txt";
  const std::string backup = folder + "\\records.000";
  std::printf("%s\t%s\n", host::host_path(records).c_str(), host::host_path(backup).c_str());

  // "." or "..", a plain file, a folder without records: nothing to blank.
  const host::platform::Kind kind = host::kind_of(records);
  if (kind == host::platform::Kind::missing) return;
  host::Status blanked;
  if (kind != host::platform::Kind::regular) {
    blanked = host::Error{"not a regular file: nothing to blank", ""};
  } else if (host::same_file(records, backup)) {
    // Its backup would be the file itself: no copy of the original would be left.
    blanked = host::Error{"its backup " + host::host_path(backup) + " is the same file: nothing changed", ""};
  } else if (blanked = host::copy_file(records, backup); !blanked) {
    blanked = blanked.error().within("cannot back up as " + host::host_path(backup));
  } else {
    blanked = rewrite_without_raceo(records, backup);
  }
  // An interruption is told by how the program ends.
  if (!blanked && !host::interrupted())
    host::tell_error("lapledger", blanked.error().within(host::host_path(records)).message());
}

void blankall() {
  host::Result<std::vector<std::string>> names = host::list_entries("tracks", "*.*");
  if (!names) {
    host::tell_error("lapledger", names.error().within("tracks").message());
    return;
  }
  for (const std::string& name : *names) {
    if (host::interrupted()) return;
    blank_track_records(name);
  }
}

}  // namespace report
