// The track length when the game's executable is absent: re-derived from
// the track itself where possible.
#pragma once

#include <optional>
#include <string_view>

namespace report {

// The length (thousandths of a mile) to compute the speeds from, given
// the length read and a positive one; the result is always positive.
float rederive_track_length(float length, std::optional<std::string_view> archive_path, std::string_view track_name);

}  // namespace report
