// Carrying out a merge's plan: the new destination written straight from
// the two archives, each kept member's bytes copied from where its archive
// holds them to where the merged archive puts them. No member passes
// through a file of its own, yet nothing seen from outside tells it from
// taking each archive apart into a folder in turn and packing the folder:
// the same archive, byte for byte, and the same failures.
#pragma once

#include <vector>

#include "host/files.h"
#include "base/result.h"
#include "arcsplice/merge_plan.h"

namespace arcsplice {

// Writes the planned archive beside the destination and puts it in the
// destination's place once complete. The new file is created before a
// member is read, so a destination that may not be written is refused at
// once. A member that a later one replaces is not copied but still read,
// as taking its archive apart would. Fails as those steps one after
// another would: with the first member, in the inputs' order,
// that could not be read; else with the writing's failure. With no member
// to pack, nothing is written.
base::Status write_merged(const std::vector<MergeInput>& order, const MergePlan& plan, host::WriteTarget destination);

}  // namespace arcsplice
