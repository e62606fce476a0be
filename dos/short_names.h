// The names DOS itself can hold: a base of one to eight characters and an
// optional extension of one to three after a dot (8.3), each an ASCII
// letter or digit or one of ! # $ % & ' ( ) - @ ^ _ ` { } ~. A name
// outside them reaches DOS, if at all, under another, made-up short name,
// by which the game would not find the file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dos {

inline constexpr std::size_t kShortBaseLength = 8;
inline constexpr std::size_t kShortExtensionLength = 3;

// The characters besides ASCII letters and digits that DOS allows.
inline constexpr std::string_view kShortNamePunctuation = "!#$%&'()-@^_`{}~";

// Whether DOS allows the character in a base or an extension.
bool is_short_name_character(char c);

// The characters in words, for messages: "letters, digits or ! # ... ~".
std::string short_name_characters_words();

// Whether the name is an 8.3 name that can be a file (safe_names.h: no
// device name).
bool is_short_name(std::string_view name);

// The same without an extension: a name that others are made from by
// adding one, as a track's files are named after its folder.
bool is_short_base_name(std::string_view name);

}  // namespace dos
