#include "report/track_scan.h"

#include <optional>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"
#include "report/program.h"
#include "report/report_track.h"

namespace report {

namespace {

// A folder that is not there or cannot be read is not an empty one: the
// user hears of it.
void tell_unlisted(std::string_view shown_folder, const host::Error& error) {
  host::tell_error(kProgram, error.within(std::string(shown_folder)).message());
}

// The folder, held open, and its entries that match the pattern; none,
// told of, when the folder is not there or cannot be opened or read.
std::optional<std::vector<std::string>> entries_of(const host::Result<host::WorkFolder>& folder,
                                                   std::string_view shown, std::string_view pattern) {
  if (!folder) {
    tell_unlisted(shown, folder.error().missing ? host::Error{"no such folder", ""} : folder.error());
    return std::nullopt;
  }
  host::Result<std::vector<std::string>> names = folder->entries(pattern);
  if (!names) {
    tell_unlisted(shown, names.error());
    return std::nullopt;
  }
  return std::move(names.value());
}

}  // namespace

void report_track_folder(ReportContext& context, const host::WorkFolder& tracks, const std::string& name) {
  host::Result<host::WorkFolder> folder = tracks.open_folder_exactly(name);
  if (!folder) {
    // A plain file, a link to nothing: no track, in silence.
    if (!folder.error().missing && !folder.error().not_a_folder) tell_unlisted(tracks.shown(name), folder.error());
    return;
  }
  const TrackFiles files{*folder, name + ".txt", "records.txt", name + ".dat"};
  if (!report_track(context, files, name))
    // No description file: no track, in silence; unless the folder's
    // entries could not even be looked at.
    if (host::Result<host::FileStatus> searchable = folder->status(".", true); !searchable)
      tell_unlisted(folder->path(), searchable.error());
}

bool scan_tracks(ReportContext& context) {
  host::Result<host::WorkFolder> game = host::WorkFolder::open("");
  if (!game) {
    tell_unlisted(".", game.error());
    return false;
  }
  if (host::Result<std::optional<std::string>> found = game->find("nascar2.exe"); !found || *found)
    context.game_present = true;
  const host::Result<host::WorkFolder> tracks = game->open_folder("tracks");
  const std::optional<std::vector<std::string>> names = entries_of(tracks, "tracks", "*.*");
  if (!names) return false;
  for (const std::string& name : *names) {
    if (host::interrupted()) break;
    report_track_folder(context, *tracks, name);
  }
  return true;
}

bool report_rec_files(ReportContext& context) {
  const host::Result<host::WorkFolder> folder = host::WorkFolder::open(kRecFolder);
  const std::optional<std::vector<std::string>> names = entries_of(folder, host::host_path(kRecFolder), "*.rec");
  if (!names) return false;
  for (const std::string& name : *names) {
    if (host::interrupted()) break;
    // The stem runs to the name's first '.' (the folder's path holds none);
    // no '.', no stem.
    const std::size_t dot = name.find('.');
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot);
    report_track(context, {*folder, stem + ".txt", name, std::nullopt}, stem);
  }
  return true;
}

}  // namespace report
