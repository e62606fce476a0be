// Packing a folder's ordinary files into a track archive, which replaces
// any archive of that name only once it is complete.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include <vector>

#include "host/files.h"
#include "host/folders.h"
#include "base/result.h"

namespace arcsplice {

// Packs the folder's ordinary files matching the DOS wildcard pattern (none
// or empty: "*.*"), sorted by their upper-cased names, into the archive:
// kind 5, alt_size = size, members back to back after the directory. A file
// that has become shorter since it was listed is padded with 0xFF, and bytes
// it has gained are not copied. The archive is written beside its old self
// and renamed over it, so on every failure it stays as it was.
base::Result<std::size_t> pack_folder(std::string_view archive_path, const host::WorkFolder& source,
                                       std::optional<std::string_view> pattern);

// The steps of a packing, which a merge also takes one member at a time as
// the members come. Each failure carries its kind.

// entry_count and the directory of the archive these files make, in this
// order, or why the format cannot hold them.
base::Result<std::vector<std::uint8_t>> packed_directory(const std::vector<host::FileListing>& files);
// Begins the new archive beside the old one and writes its directory.
base::Status begin_archive(host::ReplacementFile& out, host::WriteTarget archive,
                           const std::vector<std::uint8_t>& directory);
// Copies the listed file of the folder (its name as listed, in any case)
// into the archive being written: its listed size, 0xFF where the file has
// come up short.
base::Status pack_member(const host::WorkFolder& source, const host::FileListing& file, host::ReplacementFile& out);
// Puts the complete archive in the old one's place.
base::Status commit_archive(host::ReplacementFile& out);

}  // namespace arcsplice
