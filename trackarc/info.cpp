// trackarc info: the track geometry of an archive as Lapledger's length
// walk sees it.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "host/console.h"
#include "host/interruption.h"
#include "host/path.h"
#include "archive/check.h"
#include "archive/geometry.h"
#include "dos/track_table.h"
#include "trackarc/commands.h"
#include "trackarc/json_array.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

// The track the archive belongs to: its file name up to the first dot, as
// the track folder and its archive are named alike.
std::string track_of(const std::string& shown_path) {
  const std::string name = host::split_last(shown_path).name;
  // Without a dot find() gives npos and the whole name is kept; OVAL.DAT and OVAL.1.DAT both give
  // OVAL.
  return name.substr(0, name.find('.'));
}

// What info finds in one archive.
struct Geometry {
  struct Member {
    std::string name;
    // The zero-based place among all the directory's entries, not among the geometry members
    // alone.
    std::size_t entry;
    std::optional<std::int32_t> sections;  // none when its header is cut short
  };
  std::vector<Member> members;
  double length_thousandths;          // the sum of the section lengths
  std::string track;
  std::optional<double> table_length;  // the built-in length, in thousandths, which takes precedence
};

// Takes the members from the survey already made, then goes back to the archive's bytes for the
// section counts and the length. The stream's position is moved on the way, which is why the
// archive is not const.
Geometry geometry_of(SurveyedArchive& surveyed) {
  OpenedArchive& archive = surveyed.archive;
  Geometry found;
  const archive::DirectorySurvey& survey = surveyed.survey;
  for (std::size_t k = 0; k < survey.entries.size() && !host::interrupted(); ++k) {
    const archive::ArchiveEntry& entry = survey.entries[k];
    if (archive::is_track_geometry_name(entry.name))
      found.members.push_back({entry.name, k, archive::section_count(*archive.bytes, entry.offset)});
  }
  // The section counts were read from this same stream at the members' offsets, so it is put back
  // to the start before the length walk.
  archive.bytes->seek(0);
  // The walk's result is in miles: 2.5 becomes 2500 thousandths.
  found.length_thousandths = archive::archive_track_length(*archive.bytes) * 1000.0;
  found.track = track_of(archive.shown);
  // The table counts in hundredths of a thousandth, so 250000 gives 2500. Zero or less means the
  // table has no length for this track, and table_length stays empty.
  if (const std::int32_t table = dos::table_track_length(found.track); table > 0) found.table_length = table * 0.01;
  return found;
}

// The geometry of each archive in the chosen form: text headed as
// ArchiveHeadings heads it, a tsv line per geometry member, a json object
// per archive.
class InfoReport {
 public:
  // The tsv column line is printed here, once and before any archive, so it appears even when no
  // archive can be read.
  InfoReport(Format format, std::size_t archives) : format_(format), headings_(archives) {
    if (format_ == Format::kTsv) host::print("archive\tgeometry\tentry\tsections\tlength\ttrack\ttable_length\n");
  }

  void print(const std::string& archive, const Geometry& geometry) {
    if (format_ == Format::kText) print_text(archive, geometry);
    if (format_ == Format::kTsv) print_tsv(shown_path(archive), geometry);
    if (format_ == Format::kJson) print_json(shown_path(archive), geometry);
  }

  // To be called once, after the last print(): the json objects belong to one array, which can end
  // only when no more are to come. The other forms need no ending.
  void end() {
    if (format_ == Format::kJson) objects_.end();
  }

 private:
  void print_text(const std::string& archive, const Geometry& geometry) {
    headings_.print_before(archive);
    for (const Geometry::Member& member : geometry.members) {
      // A missing count is told in words, so that a header cut short is not taken for a geometry
      // of 0 sections.
      const std::string sections = member.sections ? std::to_string(*member.sections) + " sections" : "its header cut short";
      host::print("geometry: %s (entry %zu), %s\n", shown(member.name).c_str(), member.entry, sections.c_str());
    }
    if (geometry.members.empty()) host::print("geometry: none\n");
    host::print("length: %.3f thousandths of a mile, the sum of the section lengths\n", geometry.length_thousandths);
    if (geometry.table_length)
      host::print("table: %.3f thousandths of a mile for track %s, which takes precedence\n", *geometry.table_length,
                  shown(geometry.track).c_str());
    else
      host::print("table: no built-in length for track %s\n", shown(geometry.track).c_str());
  }

  static void print_tsv(const std::string& archive, const Geometry& geometry) {
    // The last three columns belong to the archive and are repeated on each member's line. Without
    // a table length the last one is empty, but its tab remains. The inner format's text is a
    // temporary that lives until this whole statement ends, so its c_str() is still valid when
    // used.
    const std::string rest = host::format("%.3f\t%s\t%s", geometry.length_thousandths, shown(geometry.track).c_str(),
                                          geometry.table_length ? host::format("%.3f", *geometry.table_length).c_str() : "");
    for (const Geometry::Member& member : geometry.members)
      host::print("%s\t%s\t%zu\t%s\t%s\n", archive.c_str(), shown(member.name).c_str(), member.entry,
                  member.sections ? std::to_string(*member.sections).c_str() : "", rest.c_str());
    // An archive without geometry still gets its line: the three member columns are empty and the
    // length stays in the fifth.
    if (geometry.members.empty()) host::print("%s\t\t\t\t%s\n", archive.c_str(), rest.c_str());
  }

  // Builds the member list first, the separator going before each object but the first, so no
  // members give an empty array. Counts and lengths that are absent become null, not 0.
  void print_json(const std::string& archive, const Geometry& geometry) {
    std::string members;
    for (const Geometry::Member& member : geometry.members)
      members += (members.empty() ? "" : ", ") + host::format("{\"name\": %s, \"entry\": %zu, \"sections\": %s}",
                                                             json_quoted(shown(member.name)).c_str(), member.entry,
                                                             member.sections ? std::to_string(*member.sections).c_str() : "null");
    objects_.add(host::format(
        "{\"archive\": %s, \"geometry\": [%s], \"length\": %.3f, \"track\": %s, \"table_length\": %s}",
        json_quoted(archive).c_str(), members.c_str(), geometry.length_thousandths,
        json_quoted(shown(geometry.track)).c_str(),
        geometry.table_length ? host::format("%.3f", *geometry.table_length).c_str() : "null"));
  }

  Format format_;
  ArchiveHeadings headings_;
  JsonArray objects_;
};

// One archive's geometry reported; its status.
int info_one(const std::string& path, InfoReport& report) {
  base::Result<SurveyedArchive> surveyed = survey_archive(path);
  if (!surveyed) return cannot_run(surveyed.error());
  const Geometry geometry = geometry_of(*surveyed);
  report.print(surveyed->archive.shown, geometry);
  // Damage is told after the report, so what could be read of a damaged archive is still printed,
  // and the status is kProblems whether or not geometry was found.
  if (const std::optional<base::Error> damage = damage_of(*surveyed)) {
    tell(damage->message());
    return kProblems;
  }
  // An undamaged archive without a geometry member counts as a problem too.
  return geometry.members.empty() ? kProblems : kDone;
}

}  // namespace

int run_info(const cli::CommandLine& line) {
  const std::optional<Format> format = chosen_format(line, {Format::kText, Format::kTsv, Format::kJson});
  if (!format) return kCannotRun;
  InfoReport report(*format, line.words.size());
  // One report serves all the archives, as the headings and the json array span them.
  const int status = for_each_archive(line.words, [&](const std::string& path) { return info_one(path, report); });
  // Ends the json array before finish_output(), since the closing is still part of the output.
  report.end();
  return finish_output(status);
}

}  // namespace trackarc
