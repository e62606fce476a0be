#include "report/track_scan.h"

#include <string>

#include "host/console.h"
#include "host/folders.h"
#include "host/path.h"
#include "host/interruption.h"
#include "report/report_track.h"

namespace report {

namespace {

// A folder that cannot be read is not an empty one: the user hears of it.
void tell_unlisted(std::string_view dos_folder, const host::Error& error) {
  host::tell_error("lapledger", error.within(host::host_path(dos_folder)).message());
}

}  // namespace

void report_track_folder(ReportContext& context, std::string_view folder_path, std::string_view name) {
  std::string folder(folder_path);
  std::string description = folder + "\\" + std::string(name) + ".txt";
  std::string records = folder + "\\records.txt";
  std::string archive = folder + "\\" + std::string(name) + ".dat";
  if (!report_track(context, description, records, archive, name))
    // No description file: no track, in silence; unless the folder's
    // entries could not even be looked at.
    if (host::Status searchable = host::check_searchable(folder); !searchable) tell_unlisted(folder, searchable.error());
}

void scan_tracks(ReportContext& context) {
  if (host::exists("nascar2.exe")) context.game_present = true;
  host::Result<std::vector<std::string>> names = host::list_entries("tracks", "*.*");
  if (!names) return tell_unlisted("tracks", names.error());
  for (const std::string& name : *names) {
    if (host::interrupted()) return;
    report_track_folder(context, "tracks\\" + name, name);
  }
}

void report_rec_files(ReportContext& context) {
  const std::string folder(kRecFolder);
  host::Result<std::vector<std::string>> names = host::list_entries(folder, "*.rec");
  if (!names) return tell_unlisted(folder, names.error());
  for (const std::string& name : *names) {
    if (host::interrupted()) return;
    std::string records = folder + "\\" + name;
    // The stem runs to the first '.' of the whole path; no '.', no stem.
    std::size_t dot = records.find('.');
    std::string stem = dot == std::string::npos ? std::string() : records.substr(0, dot);
    std::size_t backslash = stem.find_last_of('\\');
    std::string track_name = backslash == std::string::npos ? stem : stem.substr(backslash + 1);
    report_track(context, stem + ".txt", records, std::nullopt, track_name);
  }
}

}  // namespace report
