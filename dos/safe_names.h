// Which names from outside (the member names of an archive) may become a
// file: one that every host, DOS and Windows included, creates as that
// file inside the folder, and nothing else. The rules are the same on
// every host, so an archive unpacks, or is refused, the same way anywhere.
#pragma once

#include <string_view>

namespace dos {

// False for a name that would leave the folder (empty, ".", "..", any '\',
// '/' or ':'), a Windows device name (CON, PRN, AUX, NUL, CONIN$,
// CONOUT$, COM1-COM9, LPT1-LPT9 and COM or LPT with a superscript 1, 2 or
// 3, in any case, alone or followed by a dot and anything, as in
// "nul.tar.gz"), a name ending in a dot or a blank (Windows would drop
// them), and a name holding < > " | ? * or a control byte (1 to 31, and
// DEL, 127).
bool is_safe_file_name(std::string_view name);
// Whether no name on a Windows path may hold the byte: < > " | ? * or a
// control byte (1 to 31, and DEL).
bool refused_in_any_path(char c);

}  // namespace dos
