// What the records page needs of the run beyond its tracks: the
// records.csv the run is about to replace, the moment of the report and
// the game's folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lapledger/previous_report.h"

namespace lapledger {

// The report file of that name as it is before the run, read whole but
// never more than kLargestPreviousReport and a byte; none when there is
// no such file. One that is there and cannot be read gives no comparison.
std::optional<PreviousReport> read_previous_report_file(const char* name);

// When the report is made, in seconds since 1970 UTC: SOURCE_DATE_EPOCH
// when it is set to a number (so that a page can be made again byte for
// byte), the clock's time otherwise.
std::int64_t report_time();

// The current folder as a path the user reads; "" when it cannot be had.
std::string current_folder();

}  // namespace lapledger
