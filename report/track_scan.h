// The two report modes: every entry of the tracks folder, or the .rec
// files of the batch folder.
#pragma once

#include <string_view>

#include "report/report_context.h"

namespace report {

// The batch folder of the .rec mode, in DOS form.
inline constexpr std::string_view kRecFolder = "f:\\games\\n2i";

// Builds the three paths of one track folder and reports the track.
void report_track_folder(ReportContext& context, std::string_view folder_path, std::string_view name);

// Sets game_present from nascar2.exe in the current folder, then reports
// every entry of tracks in listing order, "." and ".." included.
void scan_tracks(ReportContext& context);

// Reports every .rec file of the batch folder, with no archive.
void report_rec_files(ReportContext& context);

}  // namespace report
