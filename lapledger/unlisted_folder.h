// What the user hears of a folder to visit that is not there or cannot be
// read: it is not taken for an empty one.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace lapledger {

// "tracks: no such folder" for one that is not there, else the failure
// within the folder's shown path.
std::string unlisted(std::string_view shown_folder, const base::Error& error);

// The same, told on standard error.
void tell_unlisted(std::string_view shown_folder, const base::Error& error);

}  // namespace lapledger
