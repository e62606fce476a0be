#include "lapledger/report_track.h"

#include <cstdio>
#include <utility>

#include "dos/text.h"
#include "host/console.h"
#include "host/files.h"
#include "lapledger/keyed_lines.h"
#include "lapledger/track_file.h"
#include "lapledger/track_length.h"
#include "lapledger/track_stats.h"

namespace lapledger {

namespace {

// Whether the file was opened; a failure to open one that is there is
// noted to be told.
bool opened(const base::Found<>& opening, TrackReading& reading) {
  if (opening.failed()) reading.messages.push_back(opening.error().message());
  return opening.found();
}

}  // namespace

TrackReading read_track(const TrackFiles& files, std::string_view track_name, bool game_present) {
  TrackReading reading;
  TrackStats stats;
  const KeyedField description_keys[] = {
      {"LENGT", &stats.length}, {"BLAP", &stats.blap_ms}, {"RELS", &stats.rels}, {"TTYPE", &stats.track_type}};
  reading.described = opened(read_keyed_file(files.folder, files.description, description_keys), reading);
  if (!reading.described) return reading;
  const KeyedField records_keys[] = {
      {"FASTT", &stats.fastt_ms}, {"RACEO", &stats.raceo_ms}, {"RACET", &stats.racet_ms}};
  // Records that cannot be read leave the times at zero.
  (void)opened(read_keyed_file(files.folder, files.records, records_keys), reading);

  if (!(stats.length > 0)) return reading;
  if (!game_present) {
    host::InputFile archive;
    const bool archive_opened = files.archive && opened(open_track_file(archive, files.folder, *files.archive), reading);
    stats.length = rederive_track_length(stats.length, archive_opened ? &archive : nullptr, track_name);
  }

  compute_figures(stats);
  reading.lines = TrackLines{console_line(track_name, stats), report_line(track_name, stats), std::string(track_name), stats};
  return reading;
}

void emit_track(ReportContext& context, TrackLines lines) {
  host::print("%.*s", static_cast<int>(lines.console.size()), lines.console.data());
  // A report file that fails to take a line says so when it is closed.
  if (context.report_stream) (void)dos::write_line(*context.report_stream, lines.report);
  if (context.page)
    context.page->add(lines.page_row ? std::move(*lines.page_row)
                                     : context.page->make_row(lines.name, lines.report, lines.stats),
                      lines.stats);
}

}  // namespace lapledger
