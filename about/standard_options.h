// The single arguments both programs answer the same way, whatever else
// their command lines mean.
#pragma once

#include <string>

namespace about {

inline bool is_version_request(const std::string& arg) { return arg == "--version"; }

inline bool is_help_request(const std::string& arg) { return arg == "--help" || arg == "-h" || arg == "/?"; }

}  // namespace about
