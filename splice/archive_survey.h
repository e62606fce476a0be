// A look at an archive's directory before a merge unpacks anything: it
// must be readable to its end, and its members must fit one archive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace splice {

// Why the archive cannot take part in a merge, or nothing when it can. An
// archive whose few bytes claim gigabytes of members (which would come out
// as 0xFF padding) is refused here, before it can fill the disk.
std::optional<std::string> survey_archive(std::string_view archive_path);

}  // namespace splice
