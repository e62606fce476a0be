// The records.csv a run replaces, read back for the records page: the
// times each track had then, so that the page can mark what changed. The
// file may be anything a player or another program left under the name,
// so it is taken as bytes of any kind: a file that is not a report of
// this program's form gives no comparison, never a failure.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lapledger {

// The three record times of a track as records.csv printed them: the race
// lap's, the opponent's and the fastest lap's, in seconds.
using RecordTimes = std::array<std::string_view, 3>;

// A track of the earlier report, its name and times in that report's bytes.
struct PreviousTrack {
  std::string_view name;
  RecordTimes times;
};

class PreviousReport {
 public:
  // A report that could not be read as one, and why, in words for the page.
  PreviousReport(std::int64_t modified, std::string trouble) : modified_(modified), trouble_(std::move(trouble)) {}
  // The tracks of a report of these bytes, which it keeps, line by line:
  // of the lines of one name, the first.
  PreviousReport(std::int64_t modified, std::unique_ptr<const std::string> bytes, std::vector<PreviousTrack> lines);

  // When the file was last written, in seconds since 1970 UTC.
  std::int64_t modified() const { return modified_; }
  // Whether the file could be read as a report; why not when it could not.
  bool compared() const { return bytes_ != nullptr; }
  const std::string& trouble() const { return trouble_; }
  // Its tracks in the order of the file, each name once (its first line).
  const std::vector<PreviousTrack>& tracks() const { return tracks_; }
  // The track of that name, or nullptr.
  const PreviousTrack* find(std::string_view name) const;

 private:
  // The slot of the name's track in slots_, or the free one where it goes.
  std::size_t slot_of(std::string_view name) const;

  std::int64_t modified_ = 0;
  std::unique_ptr<const std::string> bytes_;  // what tracks_ points into, none when not compared
  std::vector<PreviousTrack> tracks_;
  // The tracks by the hash of their names: each slot 0 when free, else
  // one more than a track's place in tracks_; at least twice as many
  // slots as tracks, so that a track is found in a slot or two. Every row
  // of the page looks for its name here, on the threads that read the
  // tracks.
  std::vector<std::uint32_t> slots_;
  std::string trouble_;
};

// The largest records.csv that is compared: ten times that of a game of
// 10,000 tracks. A larger one is no report this program wrote.
inline constexpr std::uint64_t kLargestPreviousReport = 16u << 20;

// The report's three times in the figures after a line's name (records.csv
// columns 3, 5 and 11, counted from the name's 0), as views into them.
RecordTimes record_times(std::string_view figures_after_name);

// The tracks of a records.csv of the given bytes.
PreviousReport read_previous_report(std::string bytes, std::int64_t modified);

}  // namespace lapledger
