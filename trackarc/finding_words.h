// Doctor's findings in a track builder's words: what is wrong with a
// name or a length, and what to type or do about it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trackarc {

// Why DOS cannot hold the name, by its real fault: "a space in its name,
// which DOS does not allow".
std::string name_fault(std::string_view name);

// A name DOS can hold made from it: the characters DOS refuses left out,
// the base cut to 8 characters and the extension to 3, in capitals; none
// when that is still no such name (a device's, or nothing left).
std::optional<std::string> dos_name_for(std::string_view name);

// The name as a command line takes it: in double quotes when it holds
// anything but letters, digits and . _ - + @ % ^ , = : (no shell or
// command prompt reads those specially); escaped as shown().
std::string command_word(std::string_view name);

// The command that renames a member of an archive, its words quoted as
// command_word() quotes them.
std::string rename_command(std::string_view archive, std::string_view from, std::string_view to);

// Why the game cannot load the member of the archive, and the rename that
// fixes it: "a member of OVAL.DAT with a space in its name, which DOS does
// not allow, so the game cannot find it: trackarc rename ...".
std::string unloadable_member(std::string_view archive, std::string_view member);

// LENGT against the sections' length (both in thousandths of a mile) when
// they are more than 1 % apart: by how much, and what LENGT to write.
std::string length_advice(double lengt, double sections);

}  // namespace trackarc
