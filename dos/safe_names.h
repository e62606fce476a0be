// Which names may become a file or a folder: one that every host, DOS and
// Windows included, creates as that entry inside its folder, and nothing
// else. The one rule judges every name the programs make (an archive, a
// folder, a member's file, a report, a backup) and every member name; it
// is the same on every host, so an archive unpacks, or is refused, and a
// file is made, or is refused, the same way anywhere.
#pragma once

#include <optional>
#include <string_view>

namespace dos {

// Why the name cannot be a file or a folder, in words that follow a colon;
// none when it can. Refused:
// - a name that would leave the folder: empty, "." or "..";
// - a Windows device name, in any case: CON, PRN, AUX, NUL, CONIN$,
//   CONOUT$, COM0-COM9, LPT0-LPT9, and COM or LPT with a superscript 1, 2
//   or 3 (in UTF-8, or as the single byte a Western code page gives it:
//   0xB9, 0xB2, 0xB3); alone or with blanks after it, and either way
//   followed by a dot and anything ("nul.tar.gz", "NUL .TXT"), which
//   Win32 all takes for the device;
// - a name ending in a dot or a blank, which Win32 drops;
// - a name holding a character Windows refuses in names (< > : " / \ | ?
//   *) or a control byte (1 to 31, and DEL, 127).
std::optional<std::string_view> why_not_a_file_name(std::string_view name);
inline bool is_safe_file_name(std::string_view name) { return !why_not_a_file_name(name); }

// Whether the name is a device's (as above), whatever else it holds.
bool is_device_name(std::string_view name);

// Whether no name on a Windows path may hold the byte: < > " | ? * or a
// control byte (1 to 31, and DEL). The path's own separators and a
// drive's colon are not among them.
bool refused_in_any_path(char c);

}  // namespace dos
