#include "archive/track_rename.h"

#include "dos/names.h"

namespace archive {

TrackRename::TrackRename(std::optional<std::string_view> source_track,
                         std::optional<std::string_view> destination_track)
    : destination_name_(destination_track.value_or("")) {
  if (source_track) source_key_ = dos::to_lower_ascii(*source_track) + ".";
}

bool TrackRename::renames(std::string_view lowered_name) const {
  return !source_key_.empty() && lowered_name.starts_with(source_key_);
}

std::string TrackRename::output_name(std::string_view lowered_name) const {
  if (!renames(lowered_name)) return std::string(lowered_name);
  // The key ends in ".", so the name holds a "." to start the suffix from.
  return destination_name_ + std::string(lowered_name.substr(lowered_name.find('.')));
}

}  // namespace archive
