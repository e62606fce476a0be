// DOS-form folder paths as the splicer builds them: a folder and a name
// joined by plain concatenation.
#pragma once

#include <string>
#include <string_view>

namespace arcsplice {

// The folder followed by a backslash, unless it already ends in a separator.
inline std::string with_separator(std::string_view folder) {
  std::string out(folder);
  if (out.empty() || (out.back() != '\\' && out.back() != '/')) out += '\\';
  return out;
}

}  // namespace arcsplice
