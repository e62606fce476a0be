#include "lapledger/blanking.h"

#include <cstdio>
#include <string>

#include "dos/display.h"
#include "dos/text.h"
#include "host/console.h"
#include "host/files.h"
#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"
#include "lapledger/program.h"
#include "lapledger/unlisted_folder.h"

namespace lapledger {

namespace {

using host::Kind;

// What one blanking works on: the track's records file and its backup,
// each resolved once in the track folder held open.
struct BlankingNames {
  std::string records;  // as shown
  std::string backup;
};

// Copies the records file, as it was opened, to a new backup that takes
// the backup's name once complete, with the records file's permissions
// where it lends them (never an old backup's), made writable by its
// owner: a rewrite refused for a read-only records file must not leave a
// backup that blocks the retry. Records that lend nothing (another user's,
// or writable by others) give the backup a new file's permissions.
base::Status back_up(host::InputFile& records, host::WriteTarget backup) {
  host::ReplacementFile copy;
  if (base::Status begun = copy.begin(std::move(backup)); !begun) return begun;
  if (host::lends_permissions(records.status()))
    copy.set_permissions(host::writable_by_owner(records.status().permissions));
  records.seek(0);
  if (base::Result<std::uint64_t> copied = copy.copy_from(records, records.size()); !copied) return copied.error();
  return copy.commit();
}

// Writes the records file's lines, less the RACEO lines, to a new file
// that replaces the records file only once it is complete. The lines are
// read through the opening the backup was copied from.
base::Status rewrite_without_raceo(host::InputFile& records, host::WriteTarget target, const std::string& shown) {
  const std::string cannot_read = "cannot read " + shown;
  host::ReplacementFile rewritten;
  if (base::Status begun = rewritten.begin(std::move(target)); !begun)
    return begun.error().is(base::Failure::read_only) ? begun.error() : begun.error().within("cannot rewrite");
  records.seek(0);
  if (base::Status copied = dos::copy_lines_without(records, rewritten, "RACEO"); !copied) {
    // The replacement is abandoned on the way out.
    return copied.error().within(rewritten.has_failed() ? "cannot rewrite" : cannot_read);
  }
  records.close();
  if (base::Status committed = rewritten.commit(); !committed) return committed.error().within("cannot rewrite");
  return {};
}

// Blanks the records file of the track folder: found once it is blanked,
// or holds nothing to remove; absent when the folder holds no records file.
base::Found<> blank_in(const host::WorkFolder& track, const BlankingNames& shown) {
  base::Result<host::Location> records = host::locate_in(track, "records.txt", shown.records);
  if (!records) return records.error();
  // A folder without records, or records that are a link to nothing:
  // nothing to blank.
  if (records->seen.kind == Kind::missing) return base::absent;
  const std::string name = records->name;  // asked again should the opening fail
  base::Result<host::Rewrite> rewrite = host::open_for_rewrite(std::move(records.value()));
  if (!rewrite) {
    if (rewrite.error().is(base::Failure::missing)) return base::absent;
    if (rewrite.error().is(base::Failure::foreign_link)) return rewrite.error();
    if (base::Result<host::FileStatus> named = track.status(name, host::Links::follow); named && named->kind != Kind::regular)
      return base::Error{"not a regular file: nothing to blank", ""};
    return rewrite.error().within("cannot read " + shown.records);
  }
  host::InputFile& source = rewrite->file();
  // Without a RACEO line there is nothing to remove, and the backup is
  // left as it is: a second blanking must not replace the only copy of
  // the opponent's times with the blanked file.
  source.seek(0);
  base::Found<> raceo = dos::holds_line_with(source, "RACEO");
  if (raceo.failed()) return raceo.error().within("cannot read " + shown.records);
  if (raceo.absent()) return base::present;

  base::Result<host::WriteTarget> records_target = rewrite->target();
  if (!records_target && records_target.error().is(base::Failure::replaced))
    return base::Error{"it was replaced as it was opened: nothing changed", ""};
  if (!records_target) return records_target.error();
  base::Result<host::Location> backup = host::locate_in(track, "records.000", shown.backup);
  if (!backup) return backup.error();
  base::Result<host::WriteTarget> backup_target = host::target_for_writing(std::move(backup.value()));
  if (!backup_target) return backup_target.error().within("cannot back up as " + shown.backup);
  if (backup_target->found.kind != Kind::missing && backup_target->found.identity == records_target->found.identity)
    // Its backup would be the file itself: no copy of the original would be left.
    return base::Error{"its backup " + shown.backup + " is the same file: nothing changed", ""};

  if (base::Status backed_up = back_up(source, std::move(backup_target.value())); !backed_up)
    return backed_up.error().within("cannot back up as " + shown.backup);
  if (base::Status rewritten = rewrite_without_raceo(source, std::move(records_target.value()), shown.records);
      !rewritten)
    return rewritten.error();
  return base::present;
}

// What becomes of a track folder without a records file: told of a track
// the user named; blankall passes over every entry that holds none.
enum class NoRecords { told, passed_over };

// Prints the pair of paths, then blanks the track folder the result holds.
void blank(const base::Result<host::WorkFolder>& track, const std::string& dos_folder, NoRecords no_records) {
  const BlankingNames shown{host::host_path(dos_folder + "\\records.txt"), host::host_path(dos_folder + "\\records.000")};
  host::print("%s\t%s\n", dos::escaped_for_display(shown.records).c_str(), dos::escaped_for_display(shown.backup).c_str());
  // "." or "..", a plain file, a folder that is not there: no records file.
  base::Found<> blanked = base::absent;
  std::string failed = shown.records;  // what a failure is told of
  if (track) {
    blanked = blank_in(*track, shown);
  } else if (!track.error().is(base::Failure::missing) && !track.error().is(base::Failure::not_a_folder)) {
    // The folder itself could not be opened (another user's link, say).
    blanked = track.error();
    failed = host::host_path(dos_folder);
  }
  if (blanked.failed()) {
    // An interruption is told by how the program ends.
    if (!host::interrupted()) host::tell_error(kProgram, blanked.error().within(failed).message());
  } else if (blanked.absent() && no_records == NoRecords::told) {
    host::tell_error(kProgram, shown.records + ": no such file");
  }
}

}  // namespace

bool blank_track_records(std::string_view track_folder_name) {
  const std::string folder = "tracks\\" + std::string(track_folder_name);
  const base::Result<host::WorkFolder> track = host::WorkFolder::open(folder);
  if (!track) {
    // No track folder to name without a tracks folder: that is told as
    // the report tells it. Looked at only to word the message.
    if (const base::Result<host::WorkFolder> tracks = host::WorkFolder::open("tracks"); !tracks) {
      tell_unlisted("tracks", tracks.error());
      return false;
    }
  }
  blank(track, folder, NoRecords::told);
  return true;
}

bool blankall() {
  base::Result<host::WorkFolder> tracks = host::WorkFolder::open("tracks");
  base::Result<std::vector<std::string>> names =
      tracks ? tracks->entries("*.*") : base::Result<std::vector<std::string>>(tracks.error());
  if (!names) {
    tell_unlisted("tracks", names.error());
    return false;
  }
  for (const std::string& name : *names) {
    if (host::interrupted()) break;
    blank(tracks->open_folder_exactly(name), "tracks\\" + name, NoRecords::passed_over);
  }
  return true;
}

}  // namespace lapledger
