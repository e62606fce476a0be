// The records report as one web page (records.html): the figures of
// records.csv as a table, and a chart of the race lap's speed against the
// three others, track by track. The page is self-contained: it loads
// nothing and forbids loading anything, reads without scripts, and a small
// script of its own sorts the table and the chart by a column. Every name
// from disk is text on it, never markup.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stream.h"
#include "lapledger/track_stats.h"

namespace lapledger {

class RecordsPage {
 public:
  // The race lap's speed as a percentage of a comparison's, or none where
  // that comparison has no time.
  using Share = std::optional<double>;

  // A reported track: its name, its line of records.csv (the name, then
  // the fourteen figures after it) and the figures the chart draws.
  void add(std::string_view name, std::string_view report_line, const TrackStats& stats);
  std::size_t track_count() const { return tracks_.size(); }

  // The page of the tracks added, in their order, headed by the folder
  // they were reported from (none when no folder was).
  base::Status write(base::ByteSink& sink, std::string_view folder) const;

 private:
  struct Track {
    std::string name;
    std::string figures;  // the report line after the name and its comma
    bool race_timed = false;
    std::array<Share, 3> shares;  // of BLAP, FASTT, RACEO, as the chart draws them
  };

  std::vector<Track> tracks_;
};

}  // namespace lapledger
