#include "trackarc/needed_files.h"

#include "dos/names.h"

namespace trackarc {

namespace {

using enum Place;
using enum Content;
constexpr Level kError = Level::error;
constexpr Level kWarning = Level::warning;
// The roles several files share, each told in one finding.
constexpr std::string_view kCameras = "the TV cameras";
constexpr std::string_view kSky = "the sky and the horizon";
constexpr std::string_view kPictures = "the track-selection pictures";
constexpr std::string_view kAiLines = "the AI lines, without which the opponents cannot race";

constexpr NeededFile kNeededFiles[] = {
    // The description (LENGT, BLAP, RELS, TTYPE): the game finds the track by its name.
    {"*.txt", folder, kError, description, "the track's description, by which the game finds it"},
    // The lap records, which the game reads and rewrites.
    {"records.txt", folder, kError, none, "the lap records"},
    // The car setup loaded with the track.
    {"default.st1", folder, kError, none, "the car setup loaded with the track"},
    // The AI lines, without which a track loads for testing alone, as
    // their names tell them apart: the widest line out of trouble,
    {"maxpanic.lp", folder, kWarning, none, kAiLines},
    // the widest racing line,
    {"maxrace.lp", folder, kWarning, none, kAiLines},
    // the narrowest line out of trouble,
    {"minpanic.lp", folder, kWarning, none, kAiLines},
    // the narrowest racing line,
    {"minrace.lp", folder, kWarning, none, kAiLines},
    // the pace car's line,
    {"pace.lp", folder, kWarning, none, kAiLines},
    // a passing line,
    {"pass1.lp", folder, kWarning, none, kAiLines},
    // the other passing line,
    {"pass2.lp", folder, kWarning, none, kAiLines},
    // the line into the pits,
    {"pit.lp", folder, kWarning, none, kAiLines},
    // and the racing line itself.
    {"race.lp", folder, kWarning, none, kAiLines},
    // The track's 3-D object.
    {"*.3do", archive_or_folder, kError, none, "the track's 3-D object"},
    // The geometry: its sections add up to the track's length.
    {"*.trk", archive_or_folder, kError, geometry, "the track's geometry"},
    // The TV cameras: where they stand,
    {"*.cam", archive_or_folder, kError, none, kCameras},
    // and when each one is shown.
    {"*.scr", archive_or_folder, kError, none, kCameras},
    // The sky over the track,
    {"sky.3do", archive_or_folder, kError, none, kSky},
    // the horizon around it,
    {"horiz.3do", archive_or_folder, kError, none, kSky},
    // and the horizon's mipmaps.
    {"horiz.mip", archive_or_folder, kError, none, kSky},
    // The palette of the race.
    {"sunny.pcx", archive_or_folder, kError, palette, "the palette of the race"},
    // The palette of the track selection screen.
    {"map.pcx", archive_or_folder, kError, palette, "the palette of the track selection screen"},
    // The track-selection pictures: in high resolution,
    {"hires.stp", archive_or_folder, kError, none, kPictures},
    // in low resolution,
    {"lores.stp", archive_or_folder, kError, none, kPictures},
    // the track's logo in high resolution,
    {"hlogo.stp", archive_or_folder, kError, none, kPictures},
    // and in low resolution.
    {"logo.stp", archive_or_folder, kError, none, kPictures},
};

}  // namespace

std::span<const NeededFile> needed_files() { return kNeededFiles; }

std::string needed_name(const NeededFile& file, std::string_view track) {
  std::string name(file.name);
  if (name.starts_with('*')) name.replace(0, 1, track);
  return dos::to_upper_ascii(name);
}

}  // namespace trackarc
