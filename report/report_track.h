// One track's report: its two keyed files read, its figures computed, one
// console line printed and one line appended to the report file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/folders.h"

#include "report/report_context.h"

namespace report {

// The files of one track, by their names in the folder that holds them.
struct TrackFiles {
  const host::WorkFolder& folder;
  std::string description;
  std::string records;
  std::optional<std::string> archive;
};

// Prints nothing for a track whose description file cannot be opened or
// whose length is not above zero. A missing records file reports the
// track with its three record times at zero. False when the description
// file could not be opened.
bool report_track(ReportContext& context, const TrackFiles& files, std::string_view track_name);

}  // namespace report
