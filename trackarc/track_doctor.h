// One track folder judged as the game will read it (needed_files.h): what
// is missing, malformed or off, each a finding that names its files. The
// folder is listed once; only the description, the archive, the palettes
// and the geometry are opened, each once, and each read only as far as
// its check needs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "host/folders.h"
#include "trackarc/needed_files.h"

namespace trackarc {

struct Finding {
  Level level;
  std::string_view code;           // one word for scripts: "missing", "palette", ...
  std::vector<std::string> files;  // the files or members it is about, as they are named
  std::string what;                // what is wrong, names in it shown escaped (program.h)
};

// The findings of the track `track` held in `folder`, from the folder's
// one listing.
std::vector<Finding> examine_track(const host::WorkFolder& folder, const std::string& track,
                                   std::vector<host::ListedEntry> entries);

// The findings as doctor prints them in text, on standard output: a line
// each, "<folder>: <level>: <files>: <what>", then one counting them,
// after `counting` ("<folder>: 1 error, 0 warnings").
void print_findings(const std::string& folder, const std::vector<Finding>& findings, const char* counting = "");

// Whether a folder named `name` (not TRACKS) holds track folders rather
// than a track's files: a folder in it, and no description or archive.
bool holds_track_folders(const std::vector<host::ListedEntry>& entries, const std::string& name);

// The finding of an entry of TRACKS that is no track folder.
Finding stray_file(const std::string& name);

// The finding of a folder of track folders not named TRACKS.
Finding folder_of_tracks(const std::string& name);

}  // namespace trackarc
