// Which names can be members, and which members can come out as files. A
// member comes out under its name lower-cased; the rules are the same on
// every host (dos/safe_names.h), so an archive is taken apart, or refused,
// the same way anywhere.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace archive {

// Whether a member's name, as stored or as it comes out, can be a file:
// the rule (dos/safe_names.h) takes no notice of case.
bool can_be_file(std::string_view member_name);

// Whether a member's output name can be a file: refused, as
// `member name "<name>" cannot be a file` (not_a_name), when it cannot.
base::Status check_file_name(const std::string& output_name);

// Whether a name can be stored as a member's and come out as a file: at
// most kMaxNameLength characters, and a file name once lower-cased.
// Refused as `"<name>" cannot be a member name: <why>` (not_a_name).
base::Status check_member_name(std::string_view name);

}  // namespace archive
