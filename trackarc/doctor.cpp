// trackarc doctor: whether the game will load a track, judged from its
// folder as the game reads it (track_doctor.h), for one track folder or
// every entry of TRACKS.
#include <cstdio>
#include <string>

#include "dos/names.h"
#include "host/console.h"
#include "host/folders.h"
#include "host/path.h"
#include "trackarc/commands.h"
#include "trackarc/escaping.h"
#include "trackarc/json_array.h"
#include "trackarc/program.h"
#include "trackarc/track_doctor.h"

namespace trackarc {

namespace {

const char* level_word(Level level) { return level == Level::error ? "error" : "warning"; }

// The names, each escaped for its output, separated by commas.
std::string joined(const std::vector<std::string>& names, std::string (*escaped)(std::string_view)) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + escaped(name);
  return text;
}

std::string json_name(std::string_view name) { return json_quoted(shown(name)); }

std::string counted(std::size_t n, const char* one) { return host::format("%zu %s%s", n, one, n == 1 ? "" : "s"); }

}  // namespace

void print_findings(const std::string& folder, const std::vector<Finding>& findings, const char* counting) {
  std::size_t errors = 0;
  for (const Finding& finding : findings) errors += finding.level == Level::error;
  const std::string where = shown_path(folder);
  for (const Finding& finding : findings)
    host::print("%s: %s: %s: %s\n", where.c_str(), level_word(finding.level), joined(finding.files, shown).c_str(),
                finding.what.c_str());
  host::print("%s: %s%s, %s\n", where.c_str(), counting, counted(errors, "error").c_str(),
              counted(findings.size() - errors, "warning").c_str());
}

namespace {

// The findings of each folder judged, printed as each is done: in text,
// one line per finding and one that counts them, and a last line of the
// totals when more than one folder is judged; in json, one object per
// folder in one array.
class Report {
 public:
  explicit Report(Format format) : format_(format) {}

  // The findings of a track folder, or of a folder of tracks itself (no
  // track); the status they give.
  int add(const std::string& folder, const std::string* track, const std::vector<Finding>& findings) {
    std::size_t errors = 0;
    for (const Finding& finding : findings) errors += finding.level == Level::error;
    const std::size_t warnings = findings.size() - errors;
    if (format_ == Format::kJson)
      print_json(folder, track, findings, errors, warnings);
    else
      print_findings(folder, findings, track ? "" : "its own entries: ");
    Totals& totals = track ? tracks_ : folders_of_tracks_;
    if (!track) folder_of_tracks_ = folder;
    totals.folders += 1;
    totals.with_errors += errors > 0;
    totals.errors += errors;
    totals.warnings += warnings;
    return errors > 0 ? kProblems : kDone;
  }

  void end() {
    if (format_ == Format::kJson) objects_.end();
    if (format_ == Format::kText && tracks_.folders + folders_of_tracks_.folders > 1) print_totals();
  }

 private:
  struct Totals {
    std::size_t folders = 0;
    std::size_t with_errors = 0;
    std::size_t errors = 0;
    std::size_t warnings = 0;
  };

  // "3 tracks checked: 2 with errors (9 errors), 1 warning", and what the
  // folders of tracks themselves hold, when anything.
  void print_totals() const {
    std::string line = counted(tracks_.folders, "track") + " checked: ";
    line += tracks_.with_errors == 0
                ? std::string("none with errors")
                : host::format("%zu with errors (%s)", tracks_.with_errors, counted(tracks_.errors, "error").c_str());
    line += ", " + counted(tracks_.warnings, "warning");
    if (folders_of_tracks_.errors + folders_of_tracks_.warnings > 0)
      line += "; in " + (folders_of_tracks_.folders == 1 ? shown_path(folder_of_tracks_) + " itself"
                                                          : std::string("the folders of tracks themselves")) +
              ", " + counted(folders_of_tracks_.errors, "error") + ", " +
              counted(folders_of_tracks_.warnings, "warning");
    host::print("%s\n", line.c_str());
  }

  void print_json(const std::string& folder, const std::string* track, const std::vector<Finding>& findings,
                  std::size_t errors, std::size_t warnings) {
    std::string object = host::format("{\"folder\": %s, \"track\": %s, \"errors\": %zu, \"warnings\": %zu, \"findings\": [",
                                      json_quoted(shown_path(folder)).c_str(),
                                      track ? json_quoted(shown(*track)).c_str() : "null", errors, warnings);
    for (std::size_t k = 0; k < findings.size(); ++k) {
      const Finding& finding = findings[k];
      object += host::format("%s\n  {\"level\": \"%s\", \"code\": \"%.*s\", \"files\": [%s], \"message\": %s}",
                             k > 0 ? "," : "", level_word(finding.level), int(finding.code.size()), finding.code.data(),
                             joined(finding.files, json_name).c_str(), json_quoted(finding.what).c_str());
    }
    object += findings.empty() ? "]}" : "\n]}";
    objects_.add(object);
  }

  Format format_;
  JsonArray objects_;
  Totals tracks_;
  Totals folders_of_tracks_;
  std::string folder_of_tracks_;  // the last one's path
};

int examine(Report& report, const host::WorkFolder& folder, const std::string& track,
            std::vector<host::ListedEntry> entries) {
  return report.add(folder.path(), &track, examine_track(folder, track, std::move(entries)));
}

base::Result<std::vector<host::ListedEntry>> listing(const host::WorkFolder& folder) {
  base::Result<std::vector<host::ListedEntry>> entries = folder.sorted_entries();
  if (!entries) return entries.error().within(folder.path());
  return entries;
}

// A folder, or a link to one, as the game would take it for a track.
bool is_track_folder(const host::WorkFolder& tracks, const host::ListedEntry& entry) {
  if (entry.kind == host::Kind::folder) return true;
  if (entry.kind != host::Kind::link) return false;
  base::Result<host::FileStatus> target = tracks.status(entry.name, host::Links::follow);
  return target && target->kind == host::Kind::folder;
}

// Every entry of TRACKS (or of a folder of tracks named otherwise, which
// is told first): each folder (or link to one) a track, anything else a
// stray file of TRACKS itself, whose findings come last.
int examine_tracks(Report& report, const host::WorkFolder& tracks, const std::vector<host::ListedEntry>& entries,
                   std::vector<Finding> own) {
  int worst = kDone;
  for (const host::ListedEntry& entry : entries) {
    if (!is_track_folder(tracks, entry)) {
      own.push_back(stray_file(entry.name));
      continue;
    }
    base::Result<host::WorkFolder> track = tracks.open_folder_exactly(entry.name);
    base::Result<std::vector<host::ListedEntry>> track_entries =
        track ? listing(*track) : track.error().within(tracks.shown(entry.name));
    worst = std::max(worst, track_entries ? examine(report, *track, entry.name, std::move(track_entries.value()))
                                          : cannot_run(track_entries.error()));
  }
  return std::max(worst, report.add(tracks.path(), nullptr, own));
}

// The path without the separators it ends in.
std::string trimmed(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  return trimmed;
}

// The name the folder has in the one above it, for a path that ends in no
// name ("." or ".."): found by opening each folder there. None for a
// root.
std::optional<std::string> own_name(const host::WorkFolder& folder, const std::string& path) {
  base::Result<host::WorkFolder> parent = host::WorkFolder::open(path + "/..");
  if (!parent) return std::nullopt;
  base::Result<std::vector<host::ListedEntry>> entries = parent->sorted_entries();
  if (!entries) return std::nullopt;
  for (const host::ListedEntry& entry : *entries) {
    if (entry.kind != host::Kind::folder) continue;
    base::Result<host::WorkFolder> sibling = parent->open_folder_exactly(entry.name);
    if (sibling && host::same_folder(*sibling, folder)) return entry.name;
  }
  return std::nullopt;
}

// The name a folder is known by: the last name of its path as typed, or
// its own name where the path ends in "." or ".."; none for "" or a root.
std::optional<std::string> folder_name(const host::WorkFolder& folder, const std::string& path) {
  const std::string name = host::split_last(trimmed(path)).name;
  if (name == "." || name == "..") return own_name(folder, trimmed(path));
  if (name.empty() || name.ends_with(':')) return std::nullopt;
  return name;
}

int doctor_one(Report& report, const std::string& path) {
  base::Result<host::WorkFolder> folder = host::WorkFolder::open(path);
  if (!folder) return cannot_run(folder.error().within(host::host_path(path)));
  const std::optional<std::string> name = folder_name(*folder, path);
  if (!name) {
    tell(path + ": the folder must be named by its own name, which is the track's (or TRACKS)");
    return kCannotRun;
  }
  base::Result<std::vector<host::ListedEntry>> entries = listing(*folder);
  if (!entries) return cannot_run(entries.error());
  if (dos::to_lower_ascii(*name) == "tracks") return examine_tracks(report, *folder, *entries, {});
  if (holds_track_folders(*entries, *name))
    return examine_tracks(report, *folder, *entries, {folder_of_tracks(*name)});
  return examine(report, *folder, *name, std::move(entries.value()));
}

}  // namespace

int run_doctor(const cli::CommandLine& line) {
  const std::optional<Format> format = chosen_format(line, {Format::kText, Format::kJson});
  if (!format) return kCannotRun;
  Report report(*format);
  const int status = for_each_archive(line.words, [&](const std::string& path) { return doctor_one(report, path); });
  report.end();
  return finish_output(status);
}

}  // namespace trackarc
