// Names and paths as Trackarc shows them, in every form of its output.
//
// The one rule (dos::escaped_for_display): printable ASCII and the
// printable characters of well-formed UTF-8 as they are; control bytes,
// DEL, bytes that are not well-formed UTF-8 and the characters that act on
// a terminal as "\t", "\r", "\n", "\e" or "\xHH" (upper-case hex digits).
// A backslash in a member name is doubled, since "\x" would otherwise be
// ambiguous; in a path it is kept, since on Windows it is the separator
// and a path must copy as it is typed.
#pragma once

#include <string>
#include <string_view>

namespace trackarc {

// A member name (or any word that is not a path) as the rule shows it: in
// the text, as a TSV field and as the value of a JSON string.
std::string shown(std::string_view name);

// A file or folder path as the rule shows it, its backslashes kept.
std::string shown_path(std::string_view path);

// A JSON string, quotes included, whose value is the text as shown: what
// shown() or shown_path() gave, '"' and '\\' escaped. The text holds no
// control byte, so nothing else needs escaping.
std::string json_quoted(std::string_view shown_text);

}  // namespace trackarc
