// Which entries of a download make up tracks, and which are left out, from
// the entries' names and the descriptions' text alone (no host). A track
// is a folder holding <its name>.TXT, a description with a LENGT line,
// at any depth (TRACKS/NAME/, NAME/, NAME/NAME/, X/TRACKS/NAME/), or the
// loose files at the top of the download beside a NAME.TXT: those named
// NAME.* and those the game needs under fixed names. Names match without
// regard to ASCII case.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "trackarc/download.h"

namespace trackarc {

struct FoundEntry {
  std::string path;
  EntryKind kind = EntryKind::file;
  // A file named *.TXT whose first kDescriptionBytes hold a LENGT line
  // (describes_a_track): a track's description.
  bool description = false;
};

struct TrackFile {
  std::size_t entry;  // its place among the entries
  std::string name;   // its name, as the download spells it
};

struct FoundTrack {
  std::string name;    // as the download spells it
  std::string folder;  // where it is in the download ("" for the top), '/' between names
  std::vector<TrackFile> files;
};

struct LeftOutEntry {
  std::string path;
  std::string why;
};

struct TracksFound {
  std::vector<FoundTrack> tracks;
  std::vector<LeftOutEntry> left_out;  // in the order of the entries
};

// How much of a *.TXT file is read to tell a description.
inline constexpr std::size_t kDescriptionBytes = 64 * 1024;

// Whether the text has a line that begins with LENGT, in any case.
bool describes_a_track(const std::string& text);

// The tracks the entries hold. Left out, each with its reason: a name that
// leaves the download (an absolute name, a drive letter, a "..") or
// cannot be a member's, links and special entries, folders inside a
// track, files of no track, folders holding none, and a second track or
// file of a name already taken.
TracksFound find_tracks(const std::vector<FoundEntry>& entries);

}  // namespace trackarc
