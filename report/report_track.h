// One track's report: its two keyed files read, its figures computed, one
// console line printed and one line appended to the report file.
#pragma once

#include <optional>
#include <string_view>

#include "report/report_context.h"

namespace report {

// Prints nothing for a track whose description file cannot be opened or
// whose length is not above zero. A missing records file reports the
// track with its three record times at zero. False when the description
// file could not be opened.
bool report_track(ReportContext& context, std::string_view description_path, std::string_view records_path,
                  std::optional<std::string_view> archive_path, std::string_view track_name);

}  // namespace report
