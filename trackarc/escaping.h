// Member names (untrusted bytes) written for scripts: as a JSON string, or
// as a field of tab-separated lines.
#pragma once

#include <string>
#include <string_view>

namespace trackarc {

// A JSON string, quotes included: '"' and '\\' escaped, bytes below 32 and
// 127 as \u00XX (or \t, \n, \r), valid UTF-8 as it is, and every byte of
// 0x80 and up that is not part of valid UTF-8 as \u00XX of the byte
// itself (a reader cannot tell that from the character U+00XX).
std::string json_string(std::string_view text);

// A field of a TSV line: tab, line feed, carriage return and backslash as
// \t, \n, \r and \\, other bytes below 32 and 127 as \xHH; the rest as it is.
std::string tsv_field(std::string_view text);

}  // namespace trackarc
