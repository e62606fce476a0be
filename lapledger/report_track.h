// One track's report: its two keyed files read and its figures computed,
// which gives one console line and one line of the report file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/folders.h"
#include "lapledger/track_stats.h"

#include "lapledger/report_context.h"

namespace lapledger {

// The files of one track, by their names in the folder that holds them.
struct TrackFiles {
  const host::WorkFolder& folder;
  std::string description;
  std::string records;
  std::optional<std::string> archive;
};

// What a reported track prints and appends to the report file, and what
// the records page shows of it.
struct TrackLines {
  std::string console;
  std::string report;
  std::string name;
  TrackStats stats;
  // The page's row, when one is asked for and was made as the track was read.
  std::optional<RecordsPage::Row> page_row = {};
};

// What reading a track's files gives. No lines for a track whose
// description file cannot be opened or whose length is not above zero. A
// records file that cannot be opened reports the track with its three
// record times at zero. The archive is read only while the game's
// executable is absent. A file that is there and still cannot be opened
// (track_file.h) is also told, one message naming it.
struct TrackReading {
  bool described = false;  // the description file could be opened
  std::optional<TrackLines> lines;
  std::vector<std::string> messages;
};

// Reads only: safe on any thread, each with files and folders of its own.
TrackReading read_track(const TrackFiles& files, std::string_view track_name, bool game_present);

// Prints the console line and appends the report line to the report file;
// the page's row, made or not, goes to the page.
void emit_track(ReportContext& context, TrackLines lines);

}  // namespace lapledger
