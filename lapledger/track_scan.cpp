#include "lapledger/track_scan.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/folders.h"
#include "host/interruption.h"
#include "host/path.h"
#include "lapledger/ordered_read_ahead.h"
#include "lapledger/program.h"
#include "lapledger/report_track.h"
#include "lapledger/unlisted_folder.h"

namespace lapledger {

namespace {

// Eight readers bring a scan of a cold disk well within the time 16
// readers of the same files take (docs/performance.md); each holds about
// 600 KB of buffers while it walks an archive. The window bounds what waits to be
// printed: 64 tracks' lines, a few pages, whatever the number of tracks.
constexpr ReadAheadLimits kReadAhead{.threads = 8, .window = 64};

// The folder, held open, and its entries that match the pattern; none,
// told of, when the folder is not there or cannot be opened or read.
std::optional<std::vector<std::string>> entries_of(const base::Result<host::WorkFolder>& folder,
                                                   std::string_view shown, std::string_view pattern) {
  if (!folder) {
    tell_unlisted(shown, folder.error());
    return std::nullopt;
  }
  base::Result<std::vector<std::string>> names = folder->entries(pattern);
  if (!names) {
    tell_unlisted(shown, names.error());
    return std::nullopt;
  }
  return std::move(names.value());
}

// What one entry of a listing gives, read through the folder that holds it.
using ReadEntry = std::function<TrackOutcome(const host::WorkFolder& folder, const std::string& name)>;

// Reads the entries ahead on a few threads, each through a holder of the
// folder of its own, and tells and prints what each gives here, in the
// listing's order. False when anything was told.
bool report_in_order(ReportContext& context, const host::WorkFolder& folder, const std::vector<std::string>& names,
                     const ReadEntry& read) {
  using ReadAhead = OrderedReadAhead<TrackOutcome>;
  // The records page's row of a track is made where the track is read,
  // so that the page costs the printing thread little.
  const RecordsPage* page = context.page;
  const auto with_row = [page](TrackOutcome outcome) {
    if (page && outcome.lines)
      outcome.lines->page_row = page->make_row(outcome.lines->name, outcome.lines->report, outcome.lines->stats);
    return outcome;
  };
  const ReadAhead::Read own_read = [&](std::size_t k) { return with_row(read(folder, names[k])); };
  const auto reader_read = [&]() -> ReadAhead::Read {
    return [held = folder, &names, &read, &with_row](std::size_t k) { return with_row(read(held, names[k])); };
  };
  if (context.before_reading) context.before_reading();
  ReadAhead outcomes(names.size(), own_read, reader_read, kReadAhead);
  bool quiet = true;
  while (std::optional<TrackOutcome> outcome = outcomes.next()) {
    for (const std::string& message : outcome->messages) host::tell_error(kProgram, message);
    if (outcome->left_out) host::tell_error(kProgram, *outcome->left_out);
    quiet = quiet && outcome->messages.empty();
    if (outcome->lines) emit_track(context, std::move(*outcome->lines));
  }
  return quiet;
}

}  // namespace

TrackOutcome read_track_folder(const host::WorkFolder& tracks, const std::string& name, bool game_present) {
  base::Result<host::WorkFolder> folder = tracks.open_folder_exactly(name);
  if (!folder) {
    // A plain file, a link to nothing: no track, in silence.
    if (!folder.error().is(base::Failure::missing) && !folder.error().is(base::Failure::not_a_folder))
      return {{}, {unlisted(tracks.shown(name), folder.error())}};
    return {};
  }
  const TrackFiles files{*folder, name + ".txt", "records.txt", name + ".dat"};
  TrackReading track = read_track(files, name, game_present);
  if (!track.described) {
    // The folder's entries that could not even be looked at are told in
    // the folder's name rather than the file's.
    if (base::Result<host::FileStatus> searchable = folder->status(".", host::Links::follow); !searchable)
      return {{}, {unlisted(folder->path(), searchable.error())}};
  }
  TrackOutcome outcome{std::move(track.lines), std::move(track.messages)};
  // A description that could not be opened is told already; the listing's
  // own "." and ".." are folders of no track of their own.
  const bool told = !track.described && !outcome.messages.empty();
  if (outcome.lines || told || name == "." || name == "..") return outcome;
  outcome.left_out = folder->path() + ": left out: " +
                     (track.described ? files.description + " has no LENGT above 0"
                                      : "no description file " + files.description);
  return outcome;
}

bool scan_tracks(ReportContext& context) {
  base::Result<host::WorkFolder> game = host::WorkFolder::open("");
  if (!game) {
    tell_unlisted(".", game.error());
    return false;
  }
  if (base::Found<std::string> found = game->find("nascar2.exe"); !found.absent())
    context.game_present = true;
  context.reported_folder = host::host_path("tracks");
  context.track_form = "it is a folder NAME in it holding NAME.txt, the description, with a line LENGT above 0 (the "
                       "length in thousandths of a mile), and records.txt with the lap times FASTT, RACEO and RACET";
  const base::Result<host::WorkFolder> tracks = game->open_folder("tracks");
  const std::optional<std::vector<std::string>> names = entries_of(tracks, "tracks", "*.*");
  if (!names) return false;
  context.folder_listed = true;
  const bool game_present = context.game_present;
  return report_in_order(context, *tracks, *names, [game_present](const host::WorkFolder& folder, const std::string& name) {
    return read_track_folder(folder, name, game_present);
  });
}

bool report_rec_files(ReportContext& context) {
  context.reported_folder = host::host_path(kRecFolder);
  context.track_form = "it is a file NAME.rec in it with the lap times FASTT, RACEO and RACET, beside NAME.txt, the "
                       "description, with a line LENGT above 0 (the length in thousandths of a mile)";
  const base::Result<host::WorkFolder> folder = host::WorkFolder::open(kRecFolder);
  const std::optional<std::vector<std::string>> names = entries_of(folder, host::host_path(kRecFolder), "*.rec");
  if (!names) return false;
  context.folder_listed = true;
  const bool game_present = context.game_present;
  return report_in_order(context, *folder, *names, [game_present](const host::WorkFolder& batch, const std::string& name) -> TrackOutcome {
    // The stem runs to the name's first '.' (the folder's path holds none);
    // no '.', no stem.
    const std::size_t dot = name.find('.');
    const std::string stem = dot == std::string::npos ? std::string() : name.substr(0, dot);
    TrackReading track = read_track({batch, stem + ".txt", name, std::nullopt}, stem, game_present);
    return {std::move(track.lines), std::move(track.messages)};
  });
}

}  // namespace lapledger
