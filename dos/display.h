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

// Bytes 0-31 and 127 as "\t", "\r", "\n", "\e" (ESC) or "\xHH"
// (upper-case hex digits), and so each byte from 128 up that is not part of
// a well-formed UTF-8 character, or is part of one that acts on the
// terminal or the text rather than shows (the C1 controls, U+009B the CSI
// among them; the line separators; the marks and overrides of the writing
// direction). A backslash as the rule says; printable ASCII and every other
// UTF-8 character as themselves, so that a name reads as the characters it
// is.
std::string escaped_for_display(std::string_view text, Backslash backslash = Backslash::kept);

}  // namespace dos
