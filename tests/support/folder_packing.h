// Packing a folder into a track archive and unpacking an archive into a
// folder, on real files. The programs never do either; the tests and the
// fuzz targets use them to hold what the programs write to what a folder
// of the same files would give.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "host/folders.h"

namespace testing_support {

// Packs the folder's ordinary files matching the DOS wildcard pattern (none
// or empty: "*.*") into the archive, through the one archive writer: sorted
// by their upper-cased names, kind 5, members back to back after the
// directory. A file that has become shorter since it was listed fails the
// packing, and bytes it has gained are not copied. The archive replaces
// its old self only once it is complete. The count of files packed.
base::Result<std::size_t> pack_folder(std::string_view archive_path, const host::WorkFolder& source,
                                      std::optional<std::string_view> pattern);

// Writes every member whose name holds the filter (compared without regard
// to case; none or empty lets all through) into the folder, under its
// lower-cased name or renamed from one track to another. A file that
// matches an output name without regard to case is replaced, so the later
// of two members with one output name wins. A member that the archive does
// not wholly hold fails it (cannot_read), the members before it written.
// The count of members written.
base::Result<std::size_t> unpack_archive(std::string_view archive_path, host::WorkFolder& target,
                                         std::optional<std::string_view> filter,
                                         std::optional<std::string_view> source_track,
                                         std::optional<std::string_view> destination_track);

}  // namespace testing_support
