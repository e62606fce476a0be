// What a merge will do, worked out from both directories before anything
// is written: every member the two archives hold, in the order the merge
// takes the archives (its inputs) and under its output name; which of them a later
// member replaces (those are never written); and the layout of the archive
// the others make. A merge that could not complete is refused here, with
// nothing written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/format.h"
#include "archive/writer.h"
#include "host/files.h"
#include "host/folders.h"
#include "base/result.h"
#include "arcsplice/merge.h"

namespace arcsplice {

// One input of the merge: an archive, opened once, and the track names
// that rename its members when both are given.
struct MergeInput {
  host::InputFile* archive = nullptr;
  std::string shown;  // the archive's path as messages show it
  std::optional<std::string_view> source_track;
  std::optional<std::string_view> destination_track;
};

// The destination first in a plain merge, the renamed source first in a
// renaming merge; a destination that does not exist (nullptr) is left out.
std::vector<MergeInput> input_order(const MergeRequest& request, host::InputFile& source,
                                       host::InputFile* destination);

struct PlannedMember {
  std::size_t input = 0;    // the archive it comes from, by its place in the order
  archive::ArchiveEntry entry;
  std::string output_name;
  // A later member comes out under the same name (in any case) and takes
  // the file's place: this one is read, never written.
  bool replaced = false;
};

struct MergePlan {
  std::vector<PlannedMember> members;  // in the inputs' order, then directory order
  // The merged archive: the members not replaced, under their upper-cased
  // output names, each read from where its archive holds it.
  archive::Layout layout;
  // Some member is named after the source track and takes the destination
  // track's name (a renaming merge).
  bool renamed = false;
};

// The plan, or why the merge cannot complete: an archive that cannot be
// read to the end of its directory, that does not wholly hold one of its
// members, or whose members add up to more than the largest archive; a member whose name cannot be a file (the first in
// inputs' order); a merged archive that the format cannot hold. A name is
// blamed on where it came from: the archive that stores it, or the track names typed when renaming made it.
base::Result<MergePlan> plan_merge(const std::vector<MergeInput>& order, const std::string& shown_destination);

// A failure of a merge's step on an archive, as messages show its path:
// "<archive>: <what>".
base::Error failed_in(std::string_view shown_archive, const base::Error& error);

}  // namespace arcsplice
