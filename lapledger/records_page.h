// The records report as one web page (records.html): the figures of
// records.csv as a table, in words and units, each track's row with bars
// of its race lap's speed against the three others; above it when and
// where the report was made, a summary, and what changed since the
// records.csv the run replaced. The page is self-contained: it loads
// nothing and forbids loading anything, reads without scripts, and a small
// script of its own sorts the rows by a column. Every name from disk is
// text on it, never markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "base/stream.h"
#include "lapledger/previous_report.h"
#include "lapledger/track_stats.h"

namespace lapledger {

// What the page says of the run around the tracks.
struct PageSetting {
  // The folder reported, as the user reads its path; "" when none was.
  std::string_view folder;
  // Whether that folder's entries could be listed.
  bool folder_listed = false;
  // How a track is laid out in it, in words: what an empty page tells.
  std::string_view track_form;
  // The game's folder, where the report was run.
  std::string_view game_folder;
  // When the report was made, in seconds since 1970 UTC.
  std::int64_t time = 0;
};

// A moment as the page shows it, in UTC: "2027-01-04T10:40:00Z".
std::string iso_utc(std::int64_t seconds);

class RecordsPage {
 public:
  // The records.csv the run replaces, read before any track is added: the
  // rows whose times differ from it are marked.
  void compare_with(PreviousReport previous);

  // How a row differs from the previous report's.
  enum class Change { none, times, track };
  // A track's row on the page.
  struct Row {
    std::string name;
    std::string order_key;  // the name as the page's order compares it, made once
    std::string cells;      // the row's cells, as the page holds them
    Change change = Change::none;
    // The track of the previous report of the same name, or nullptr.
    const PreviousTrack* previous = nullptr;
  };

  // The row of a reported track: its name, its line of records.csv (the
  // name, then the fourteen figures after it) and the figures the bars
  // draw. It reads only what compare_with gave: it may be made on any
  // thread, as the track is read.
  Row make_row(std::string_view name, std::string_view report_line, const TrackStats& stats) const;

  // A reported track, its row made or not.
  void add(Row row, const TrackStats& stats);
  void add(std::string_view name, std::string_view report_line, const TrackStats& stats) {
    add(make_row(name, report_line, stats), stats);
  }

  // The page of the tracks added, sorted by name.
  base::Status write(base::ByteSink& sink, const PageSetting& setting) const;

  // Gives back the rows' memory, on the thread that calls it, once the
  // page is written: the page then holds no track.
  void clear_rows() { std::vector<Row>().swap(rows_); }

 private:
  // A percentage of the reference with its track, for the summary.
  struct Extreme {
    double percent = 0;
    std::string name;
  };

  // The row's marks of what changed since the previous report, appended
  // to its name's cell, and the track it had there.
  void mark_changes(std::string_view figures, Row& row) const;
  void count_for_summary(std::string_view name, const TrackStats& stats);
  std::string summary(std::size_t shown) const;
  std::string changes() const;

  std::vector<Row> rows_;
  std::optional<PreviousReport> previous_;
  std::size_t faster_than_reference_ = 0;
  std::size_t beaten_by_opponent_ = 0;
  std::size_t untimed_ = 0;
  std::optional<Extreme> best_, worst_;
};

}  // namespace lapledger
