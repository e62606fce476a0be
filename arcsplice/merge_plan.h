// What a merge will do, worked out from both directories before anything
// is written: every member the unpackings meet, in their order and under
// its output name; which of them a later member replaces (those are never
// written); and the archive that the packing makes of the others. A merge
// that could not complete is refused here, with nothing written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/folders.h"
#include "base/result.h"
#include "arcsplice/merge.h"

namespace arcsplice {

// One unpacking of the merge: an archive, opened once, and the track names
// that rename its members when both are given.
struct Unpacking {
  host::InputFile* archive = nullptr;
  std::string shown;  // the archive's path as messages show it
  std::optional<std::string_view> source_track;
  std::optional<std::string_view> destination_track;
};

// The destination first in a plain merge, the renamed source first in a
// renaming merge; a destination that does not exist (nullptr) is left out.
std::vector<Unpacking> unpacking_order(const MergeRequest& request, host::InputFile& source,
                                       host::InputFile* destination);

struct PlannedMember {
  std::size_t unpacking = 0;  // the archive it comes from, by its place in the order
  archive::ArchiveEntry entry;
  std::string output_name;
  // A later member comes out under the same name (in any case) and takes
  // the file's place: this one is read, never written.
  bool replaced = false;
};

struct MergePlan {
  std::vector<PlannedMember> members;  // in the order the unpackings meet them
  // What the folder holds once both are unpacked, as the packing lists it:
  // the members not replaced, by upper-cased name; and for each, its member.
  std::vector<host::FileListing> packed;
  std::vector<std::size_t> packed_members;
  // Some member is named after the source track and takes the destination
  // track's name (a renaming merge).
  bool renamed = false;
};

// The plan, or why the merge cannot complete: an archive that cannot be
// read to the end of its directory, or claims more than
// 4 GiB - 1 bytes of members; a member whose name cannot be a file (the
// first in the unpackings' order); a packed name longer than 12
// characters; a merged archive of more than 2427 members or 4 GiB - 1
// bytes. A name is blamed on where it came from: the archive that stores
// it, or the track names typed when renaming made it.
base::Result<MergePlan> plan_merge(const std::vector<Unpacking>& order, const std::string& shown_destination);

// A failure of a merge's step on an archive, as messages show its path:
// "<archive>: <what>".
base::Error failed_in(std::string_view shown_archive, const base::Error& error);

}  // namespace arcsplice
