#include "report/blanking.h"

#include <cstdio>
#include <string>

#include "host/files.h"
#include "host/folders.h"
#include "host/path.h"
#include "host/text.h"

namespace report {

namespace {

void tell_failure(const std::string& records, const std::string& reason) {
  std::fflush(stdout);  // keep the pair line ahead of its diagnostic
  std::fprintf(stderr, "lapledger: %s: %s\n", host::native_path(records).c_str(), reason.c_str());
}

// Writes the backup's lines, less the RACEO lines, to a new file that
// replaces the records file only once it is complete. Reading from the
// backup, never from records.txt, keeps the source stable while it is
// replaced.
bool rewrite_without_raceo(const std::string& records, const std::string& backup, std::string& reason) {
  host::InputFile source;
  if (!source.open(backup)) {
    reason = "cannot read " + host::native_path(backup) + ": " + source.error();
    return false;
  }
  host::ReplacementFile rewritten;
  const bool written = rewritten.begin(records) && host::copy_lines_without(source, rewritten, "RACEO");
  if (written && source.failed()) {
    reason = "cannot read " + host::native_path(backup) + ": " + source.error();
    return false;  // the replacement is abandoned on the way out
  }
  if (written && rewritten.commit()) return true;
  reason = "cannot rewrite: " + rewritten.error();
  return false;
}

}  // namespace

void blank_track_records(std::string_view track_folder_name) {
  const std::string folder = "tracks\\" + std::string(track_folder_name);
  const std::string records = folder + "\\records.txt";
  const std::string backup = folder + "\\records.000";
  std::printf("%s\t%s\n", host::native_path(records).c_str(), host::native_path(backup).c_str());

  // "." or "..", a plain file, a folder without records: nothing to blank.
  if (!host::exists(records)) return;
  std::string reason;
  if (!host::copy_file(records, backup, &reason)) {
    tell_failure(records, "cannot back up as " + host::native_path(backup) + ": " + reason);
    return;
  }
  if (!rewrite_without_raceo(records, backup, reason)) tell_failure(records, reason);
}

void blankall() {
  for (const std::string& name : host::list_entries("tracks", "*.*")) blank_track_records(name);
}

}  // namespace report
