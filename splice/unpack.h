// Unpacking a track archive: its members written as separate files into a
// folder, optionally only those whose names hold a filter text, and
// optionally with one track's members renamed to another track's name.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/folders.h"
#include "host/result.h"

namespace splice {

// Result codes of unpack_archive, carried as Error::code; a count of
// members written is 0 or more.
constexpr std::int16_t kArchiveUnopenable = -2;
constexpr std::int16_t kArchiveUnreadable = -3;  // short directory, a read that failed
constexpr std::int16_t kMemberUncreatable = -4;  // also a name that would leave the folder
constexpr std::int16_t kMemberUnwritable = -5;

// Writes every member that passes the filter (compared without regard to
// case; none or empty lets all through) into the folder, under its
// lower-cased name or renamed as TrackRename says. A file that matches an
// output name without regard to case is replaced, so the later of two
// members with one output name wins. Bytes past the end of the archive come
// out as 0xFF. The count of members written, or the failure with its code.
host::Result<std::int16_t> unpack_archive(std::string_view archive_path, host::WorkFolder& target,
                                          std::optional<std::string_view> filter,
                                          std::optional<std::string_view> source_track,
                                          std::optional<std::string_view> destination_track);

}  // namespace splice
