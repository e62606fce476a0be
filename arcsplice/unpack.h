// Unpacking a track archive: its members written as separate files into a
// folder, optionally only those whose names hold a filter text, and
// optionally with one track's members renamed to another track's name.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/folders.h"
#include "base/result.h"
#include "arcsplice/member_name.h"

namespace arcsplice {

// Writes every member that passes the filter (compared without regard to
// case; none or empty lets all through) into the folder, under its
// lower-cased name or renamed as TrackRename says. A file that matches an
// output name without regard to case is replaced, so the later of two
// members with one output name wins. Bytes past the end of the archive come
// out as 0xFF. The count of members written, or the failure.
base::Result<std::size_t> unpack_archive(std::string_view archive_path, host::WorkFolder& target,
                                          std::optional<std::string_view> filter,
                                          std::optional<std::string_view> source_track,
                                          std::optional<std::string_view> destination_track);

// The steps of an unpacking for one member, which a merge also takes one
// member at a time. Each failure carries its kind.

using MemberVisitor = std::function<base::Status(const archive::ArchiveEntry& entry, const std::string& output_name)>;

// Whether an output name can be a file on every host (safe_names.h); a
// name that cannot is refused (not_a_name) before anything is written.
base::Status check_output_name(const std::string& output_name);

// Walks the open archive's directory as an unpacking does: `visit` gets
// every member that passes the filter, with its output name. The first
// failure ends the walk and is returned; a failure of the archive itself
// is cannot_read.
base::Status walk_members(host::InputFile& archive, std::optional<std::string_view> filter,
                          const TrackRename& rename, const MemberVisitor& visit);
// Writes the member into the folder under the (checked) output name, as
// it is spelled: its `size` bytes from `offset`, 0xFF past the archive's
// end.
base::Status unpack_member(host::InputFile& archive, host::WorkFolder& target, const std::string& output_name,
                           const archive::ArchiveEntry& entry);

}  // namespace arcsplice
