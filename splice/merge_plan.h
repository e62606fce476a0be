// What a merge will write, worked out from both directories before
// anything is unpacked: which archives are unpacked in which order, and
// the archive that packing the folder will then make.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/result.h"
#include "splice/merge.h"

namespace splice {

// One unpacking of a merge, in order.
struct Unpacking {
  const std::string& archive;
  std::optional<std::string_view> source_track;
  std::optional<std::string_view> destination_track;
};

// The destination first in a plain merge, the renamed source first in a
// renaming merge; a destination that does not exist is left out.
std::vector<Unpacking> unpacking_order(const MergeRequest& request, bool destination_present);

struct MergePlan {
  std::size_t members = 0;
  std::uint64_t archive_bytes = 0;  // the directory's own bytes included
};

// The merged archive: each output name once (names compared without regard
// to case, the later unpacking winning), renaming applied. Refused, with
// nothing written yet, when an archive cannot be read to the end of its
// directory, claims more than 4 GiB - 1 bytes of members, or when the
// merged archive would pass 4 GiB - 1 bytes or 2427 members, or hold a name
// that cannot be a file or does not fit 12 characters. A name is blamed on
// where it came from: the archive that stores it, or the track names typed
// when renaming made it.
host::Result<MergePlan> plan_merge(const MergeRequest& request, bool destination_present);

}  // namespace splice
