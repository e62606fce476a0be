#include "report/track_length.h"

namespace report {

// The length is used as read until the archive walk and the built-in
// table are in place.
float rederive_track_length(float length, std::optional<std::string_view>, std::string_view) { return length; }

}  // namespace report
