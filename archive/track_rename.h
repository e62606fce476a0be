// The name under which a member comes out of a merge or an install under
// another track name: its lower-cased name, or, for a member of the track
// being renamed, the new track name followed by the part of the name from
// its first ".".
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace archive {

class TrackRename {
 public:
  // Renames nothing without a source track name. The source name matches
  // without regard to case; the destination name is used as typed.
  TrackRename(std::optional<std::string_view> source_track, std::optional<std::string_view> destination_track);

  // Whether a member name (already lower-cased) is named after the source
  // track, and so takes the destination track's name.
  bool renames(std::string_view lowered_name) const;

  // The output name for a member name that is already lower-cased.
  std::string output_name(std::string_view lowered_name) const;

 private:
  std::string source_key_;  // the lower-cased source name and ".", or empty
  std::string destination_name_;
};


}  // namespace archive
