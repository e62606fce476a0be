// DOS wildcard patterns: '*' is any run of characters, '?' any one
// character, letters compare without regard to case, and "*.*" matches
// every name, with or without an extension.
#pragma once

#include <string_view>

namespace dos {

bool wildcard_match(std::string_view pattern, std::string_view name);

}  // namespace dos
