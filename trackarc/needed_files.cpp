#include "trackarc/needed_files.h"

#include "dos/names.h"

namespace trackarc {

namespace {

using enum Place;
using enum Content;
constexpr Level kError = Level::error;
constexpr Level kWarning = Level::warning;

constexpr NeededFile kNeededFiles[] = {
    // The description (LENGT, BLAP, RELS, TTYPE): the game finds the track by its name.
    {"*.txt", folder, kError, description, "the track's description, by which the game finds it"},
    // The lap records, which the game reads and rewrites.
    {"records.txt", folder, kError, none, "the lap records"},
    // The car setup loaded with the track.
    {"default.st1", folder, kError, none, "the car setup loaded with the track"},
    // The AI lines, nine of them: without them a track loads for testing alone.
    {"maxpanic.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"maxrace.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"minpanic.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"minrace.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"pace.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"pass1.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"pass2.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"pit.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    {"race.lp", folder, kWarning, none, "the AI lines, without which the opponents cannot race"},
    // The track's 3-D object.
    {"*.3do", archive_or_folder, kError, none, "the track's 3-D object"},
    // The geometry: its sections add up to the track's length.
    {"*.trk", archive_or_folder, kError, geometry, "the track's geometry"},
    // The TV cameras: their places, then their scripts.
    {"*.cam", archive_or_folder, kError, none, "the TV cameras"},
    {"*.scr", archive_or_folder, kError, none, "the TV cameras"},
    // The sky and the horizon around the track, and the horizon's mipmaps.
    {"sky.3do", archive_or_folder, kError, none, "the sky and the horizon"},
    {"horiz.3do", archive_or_folder, kError, none, "the sky and the horizon"},
    {"horiz.mip", archive_or_folder, kError, none, "the sky and the horizon"},
    // The palette of the race.
    {"sunny.pcx", archive_or_folder, kError, palette, "the palette of the race"},
    // The palette of the track selection screen.
    {"map.pcx", archive_or_folder, kError, palette, "the palette of the track selection screen"},
    // The track-selection pictures, in high and low resolution, and the logos.
    {"hires.stp", archive_or_folder, kError, none, "the track-selection pictures"},
    {"lores.stp", archive_or_folder, kError, none, "the track-selection pictures"},
    {"hlogo.stp", archive_or_folder, kError, none, "the track-selection pictures"},
    {"logo.stp", archive_or_folder, kError, none, "the track-selection pictures"},
};

}  // namespace

std::span<const NeededFile> needed_files() { return kNeededFiles; }

std::string needed_name(const NeededFile& file, std::string_view track) {
  std::string name(file.name);
  if (name.starts_with('*')) name.replace(0, 1, track);
  return dos::to_upper_ascii(name);
}

}  // namespace trackarc
