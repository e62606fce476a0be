// Text from outside (names from archives, words from the command line) made
// safe to show on a terminal: no byte of it can start an escape sequence
// (the 8-bit CSI 0x9B of some terminals included), move the cursor or end
// the line early.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// What a backslash shows as: itself, so that DOS paths read as they are
// typed (Lapledger, Arcsplice), or doubled, so that every escape is
// unambiguous and a name holding "\t" is told from one holding a tab
// (Trackarc).
enum class Backslash { kept, doubled };

// Bytes 0-31 and 127-255 as "\t", "\r", "\n", "\e" (ESC) or "\xHH"
// (upper-case hex digits); a backslash as the rule says; every other byte,
// printable ASCII, as itself.
std::string escaped_for_display(std::string_view text, Backslash backslash = Backslash::kept);

}  // namespace dos
