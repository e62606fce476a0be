// The records.csv a run replaces, read back for the records page: the
// times each track had then, so that the page can mark what changed. The
// file may be anything a player or another program left under the name,
// so it is taken as bytes of any kind: a file that is not a report of
// this program's form gives no comparison, never a failure.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace lapledger {

// The three record times of a track as records.csv printed them: the race
// lap's, the opponent's and the fastest lap's, in seconds.
using RecordTimes = std::array<std::string, 3>;

struct PreviousReport {
  // When the file was last written, in seconds since 1970 UTC.
  std::int64_t modified = 0;
  // The times of each track by its name (the first line of a name that
  // is there twice); none when the file could not be read as a report.
  std::optional<std::map<std::string, RecordTimes, std::less<>>> tracks;
  // Why there is no comparison, in words for the page, when there is none
  // and there was a file.
  std::string trouble;
};

// The largest records.csv that is compared: ten times that of a game of
// 10,000 tracks. A larger one is no report this program wrote.
inline constexpr std::uint64_t kLargestPreviousReport = 16u << 20;

// The report's three times in the figures after a line's name (records.csv
// columns 3, 5 and 11, counted from the name's 0).
RecordTimes record_times(std::string_view figures_after_name);

// The tracks of a records.csv of the given bytes.
PreviousReport read_previous_report(std::string_view bytes, std::int64_t modified);

}  // namespace lapledger
