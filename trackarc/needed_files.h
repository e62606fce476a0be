// What a track folder TRACKS\<track> must hold for the game to load the
// track, from what is known of the engine's track files: one table, so
// that a builder of another kind of track can see it and extend it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace trackarc {

// How bad a finding is: the game will not load the track or will stop
// (error), or it loads but something is off (warning).
enum class Level { warning, error };

// Where the game looks for a file: in the folder only, or first among the
// members of the track's archive <track>.dat and then in the folder.
enum class Place { folder, archive_or_folder };

// What doctor reads of a file beyond its being there.
enum class Content { none, description, geometry, palette };

struct NeededFile {
  std::string_view name;  // "*" stands for the track's name: "*.trk"
  Place place;
  Level missing;  // how bad it is when it is not there
  Content content;
  // What the game does with it, in the words of a finding; the names of
  // one role are told together when they are missing.
  std::string_view role;
};

// Every file the game needs of a track, in the order findings tell them.
std::span<const NeededFile> needed_files();

// The file's name for this track, in the upper case of a DOS listing.
std::string needed_name(const NeededFile& file, std::string_view track);

}  // namespace trackarc
