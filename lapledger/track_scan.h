// The two report modes: every entry of the tracks folder, or the .rec
// files of the batch folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/folders.h"

#include "lapledger/report_context.h"
#include "lapledger/report_track.h"

namespace lapledger {

// The batch folder of the .rec mode, in DOS form.
inline constexpr std::string_view kRecFolder = "f:\\games\\n2i";

// What an entry of a listing gives: the lines of its track, when it makes
// one, the failures to tell on standard error, and, for a track folder
// left out of the report with no failure, why, told too but no failure.
struct TrackOutcome {
  std::optional<TrackLines> lines;
  std::vector<std::string> messages;
  std::optional<std::string> left_out = {};
};

// Opens the entry `name` of the tracks folder and reads the track its three
// files make. A folder other than "." and ".." that makes no track, for no
// description file or no length above 0, is left out with its reason;
// a plain file or a link to nothing is no track folder, in silence. Reads
// only, as read_track does.
TrackOutcome read_track_folder(const host::WorkFolder& tracks, const std::string& name, bool game_present);

// Sets game_present from nascar2.exe in the current folder, then reports
// every entry of tracks in listing order, "." and ".." included: the
// tracks are read a few threads ahead (ordered_read_ahead.h), and printed
// and told of here, in that order. False when anything was told on
// standard error: tracks is not there or cannot be listed, or a track's
// folder or file is there and cannot be opened.
bool scan_tracks(ReportContext& context);

// Reports every .rec file of the batch folder, with no archive, read ahead
// in the same way. False when anything was told: the folder is not there
// or cannot be listed, or a file is there and cannot be opened.
bool report_rec_files(ReportContext& context);

}  // namespace lapledger
