// Merging one track archive (the source) into another (the destination):
// the merged archive is written beside the destination straight from the
// two, and takes the destination's place once complete.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/folders.h"
#include "base/result.h"

namespace arcsplice {

struct MergeRequest {
  std::string source_archive;
  std::string destination_archive;
  // A renaming merge gives the source's members the destination track's
  // name; it needs both names.
  std::optional<std::string> source_track;
  std::optional<std::string> destination_track;
};

// What a completed merge did that the user may not expect of it.
struct MergeOutcome {
  // A renaming merge: some member of the source is named after the source
  // track, and took the destination track's name.
  bool renamed = false;
  // The destination was written: false when neither archive held a member.
  bool written = false;
};

// The whole of a merge: the destination's folder held open before
// anything else (an Error when it does not exist), the temporary folder
// made (make_temp_folder) and told to `made` (the program prints its
// path), the merge, and the folder removed again. The temporary folder
// holds nothing: it is the name the merge is known by while it runs.
base::Result<MergeOutcome> merge(const MergeRequest& request,
                                 const std::function<void(const host::TemporaryFolder&)>& made);

// Merges into the destination. Each archive is opened once, and read only
// through that opening; the destination's name must still lead to the
// file planned from when the new archive takes it. Where both archives
// hold a member under one name the one taken second wins: in a plain
// merge the source's, in a renaming merge the destination's own. A
// destination that does not exist is created from the source. The merge
// is abandoned, with the destination as it was, when an archive cannot be
// read to its end or does not wholly hold a member, the source cannot be
// opened, a member's name cannot be
// a file or the writing fails; the Error then reads "<archive>: <reason>".
base::Result<MergeOutcome> merge_archives(const MergeRequest& request, host::Location destination);

}  // namespace arcsplice
