// Carrying out a merge's plan with both steps at once: a few threads
// unpack the members into the temporary folder while the calling thread
// packs them into the new destination as they come; the files are removed
// while the new archive is synced. Nothing seen from outside the
// private folder tells it from one unpacking after the other, then the
// packing: the same archive, byte for byte, and the same failures.
#pragma once

#include <string_view>
#include <vector>

#include "host/files.h"
#include "host/folders.h"
#include "host/result.h"
#include "splice/merge_plan.h"

namespace splice {

// Unpacks the planned members into the (empty) folder and packs them into
// the destination, which is replaced only when every member was unpacked
// and packed. Fails as the steps one after another would: with the failure
// of the first member, in the unpackings' order, that could not be
// unpacked; else the packing's failure. With no member to pack, nothing
// changes.
host::Status unpack_and_pack(const std::vector<Unpacking>& order, const MergePlan& plan,
                             host::WriteTarget destination, host::WorkFolder& folder);

}  // namespace splice
