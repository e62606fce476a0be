// The two report modes: every entry of the tracks folder, or the .rec
// files of the batch folder.
#pragma once

#include <string>
#include <string_view>

#include "host/folders.h"

#include "report/report_context.h"

namespace report {

// The batch folder of the .rec mode, in DOS form.
inline constexpr std::string_view kRecFolder = "f:\\games\\n2i";

// Opens the entry `name` of the tracks folder and reports the track its
// three files make.
void report_track_folder(ReportContext& context, const host::WorkFolder& tracks, const std::string& name);

// Sets game_present from nascar2.exe in the current folder, then reports
// every entry of tracks in listing order, "." and ".." included. False,
// told on standard error, when tracks is not there or cannot be listed.
bool scan_tracks(ReportContext& context);

// Reports every .rec file of the batch folder, with no archive. False,
// told on standard error, when the folder is not there or cannot be listed.
bool report_rec_files(ReportContext& context);

}  // namespace report
