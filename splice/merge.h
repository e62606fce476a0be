// Merging one track archive (the source) into another (the destination)
// through a temporary folder: both unpacked into it, then packed back into
// the destination.
#pragma once

#include <optional>
#include <string>

#include "host/folders.h"
#include "host/result.h"

namespace splice {

struct MergeRequest {
  std::string source_archive;
  std::string destination_archive;
  // A renaming merge gives the source's members the destination track's
  // name; it needs both names.
  std::optional<std::string> source_track;
  std::optional<std::string> destination_track;
};

// Runs the merge in the (empty) temporary folder. Where both archives hold
// a member under one name the one unpacked second wins: in a plain merge
// the source's, in a renaming merge the destination's own. A destination
// that does not exist is created from the source. The merge is abandoned,
// with the destination as it was, when an archive cannot be read to its
// end, the source cannot be opened, an unpacking stops part-way or the
// packing fails; the Error then reads "<archive>: <reason>".
host::Status merge_archives(const MergeRequest& request, host::WorkFolder& temp_folder);

}  // namespace splice
