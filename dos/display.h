// Text from outside (names from archives, words from the command line) made
// safe to show on a terminal: no byte of it can start an escape sequence,
// move the cursor or end the line early.
#pragma once

#include <string>
#include <string_view>

namespace dos {

// Bytes 0-31 and 127 as "\t", "\r", "\n", "\e" (ESC) or "\xHH" (upper-case
// hex digits); every other byte, a backslash and bytes from 128 up
// included, as itself. A backslash stays single so that DOS paths read as
// they are typed.
std::string escaped_for_display(std::string_view text);

}  // namespace dos
