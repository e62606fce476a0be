// The records report as one web page (records.html): the figures of
// records.csv as a table, and a chart of the race lap's speed against the
// three others, track by track. The page is self-contained: it loads
// nothing and forbids loading anything, reads without scripts, and a small
// script of its own sorts the table and the chart by a column. Every name
// from disk is text on it, never markup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/stream.h"
#include "lapledger/track_stats.h"

namespace lapledger {

class RecordsPage {
 public:
  // A reported track: its name, its line of records.csv (the name, then
  // the fourteen figures after it) and the figures the chart draws.
  void add(std::string_view name, std::string_view report_line, const TrackStats& stats);

  // The page of the tracks added, in their order, headed by the folder
  // they were reported from (none when no folder was).
  base::Status write(base::ByteSink& sink, std::string_view folder) const;

 private:
  std::size_t count_ = 0;
  std::string groups_;  // the chart's group of each track, as the page holds them
  std::string rows_;    // the table's row of each track
};

}  // namespace lapledger
