#include "lapledger/report_track.h"

#include <cstdio>

#include "dos/text.h"
#include "host/console.h"
#include "host/files.h"
#include "lapledger/keyed_lines.h"
#include "lapledger/track_length.h"
#include "lapledger/track_stats.h"

namespace lapledger {

TrackReading read_track(const TrackFiles& files, std::string_view track_name, bool game_present) {
  TrackStats stats;
  const KeyedField description_keys[] = {
      {"LENGT", &stats.length}, {"BLAP", &stats.blap_ms}, {"RELS", &stats.rels}, {"TTYPE", &stats.track_type}};
  if (!read_keyed_file(files.folder, files.description, description_keys)) return {};
  const KeyedField records_keys[] = {
      {"FASTT", &stats.fastt_ms}, {"RACEO", &stats.raceo_ms}, {"RACET", &stats.racet_ms}};
  (void)read_keyed_file(files.folder, files.records, records_keys);  // a missing records file leaves the times at zero

  if (!(stats.length > 0)) return {true, std::nullopt};
  if (!game_present) {
    host::InputFile archive;
    const bool opened = files.archive && archive.open_in(files.folder, *files.archive).ok();
    stats.length = rederive_track_length(stats.length, opened ? &archive : nullptr, track_name);
  }

  compute_figures(stats);
  return {true, TrackLines{console_line(track_name, stats), report_line(track_name, stats), std::string(track_name), stats}};
}

void emit_track(ReportContext& context, const TrackLines& lines) {
  host::print("%.*s", static_cast<int>(lines.console.size()), lines.console.data());
  // A report file that fails to take a line says so when it is closed.
  if (context.report_stream) (void)dos::write_line(*context.report_stream, lines.report);
  if (context.page) context.page->add(lines.name, lines.report, lines.stats);
}

}  // namespace lapledger
