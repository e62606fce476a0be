// The built-in lengths of the game's own tracks.
#pragma once

#include <cstdint>
#include <string_view>

namespace dos {

// The length, in hundred-thousandths of a mile, of the track whose folder
// name this is (compared after folding A-Z to a-z); 0 for any other name.
std::int32_t table_track_length(std::string_view track_name);

}  // namespace dos
