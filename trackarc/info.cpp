// trackarc info: the track geometry of an archive as Lapledger's length
// walk sees it.
#include <cstdio>
#include <string>

#include "host/console.h"
#include "host/interruption.h"
#include "host/path.h"
#include "archive/check.h"
#include "archive/geometry.h"
#include "dos/track_table.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// The track the archive belongs to: its file name up to the first dot, as
// the track folder and its archive are named alike.
std::string track_of(const std::string& shown_path) {
  const std::string name = host::split_last(shown_path).name;
  return name.substr(0, name.find('.'));
}

// One archive's geometry, headed as `headings` heads it; its status.
int info_one(const std::string& path, ArchiveHeadings& headings) {
  base::Result<SurveyedArchive> surveyed = survey_archive(path);
  if (!surveyed) return cannot_run(surveyed.error());
  OpenedArchive* archive = &surveyed->archive;
  headings.print_before(archive->shown);
  const archive::DirectorySurvey* survey = &surveyed->survey;
  bool found = false;
  for (std::size_t k = 0; k < survey->entries.size() && !host::interrupted(); ++k) {
    const archive::ArchiveEntry& entry = survey->entries[k];
    if (!archive::is_track_geometry_name(entry.name)) continue;
    found = true;
    const std::optional<std::int32_t> count = archive::section_count(*archive->bytes, entry.offset);
    std::string sections = count ? std::to_string(*count) + " sections" : "its header cut short";
    host::print("geometry: %s (entry %zu), %s\n", shown(entry.name).c_str(), k, sections.c_str());
  }
  if (!found) host::print("geometry: none\n");
  archive->bytes->seek(0);
  const double miles = archive::archive_track_length(*archive->bytes);
  host::print("length: %.3f thousandths of a mile, the sum of the section lengths\n", miles * 1000.0);
  const std::string track = track_of(archive->shown);
  if (const std::int32_t table = dos::table_track_length(track); table > 0)
    host::print("table: %.3f thousandths of a mile for track %s, which takes precedence\n", table * 0.01,
                shown(track).c_str());
  else
    host::print("table: no built-in length for track %s\n", shown(track).c_str());
  if (const std::optional<base::Error> damage = damage_of(*surveyed)) {
    tell(damage->message());
    return kProblems;
  }
  return found ? kDone : kProblems;
}

}  // namespace

int run_info(const cli::CommandLine& line) {
  ArchiveHeadings headings(line.words.size());
  return finish_output(
      for_each_archive(line.words, [&](const std::string& path) { return info_one(path, headings); }));
}

}  // namespace trackarc
