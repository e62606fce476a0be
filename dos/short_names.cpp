/*
 * Decides whether a name fits DOS's 8.3 form by splitting it at its first dot and checking length
 * and characters on each side, with the device names left to is_safe_file_name.
 */
#include "dos/short_names.h"

#include "dos/safe_names.h"

namespace dos {

bool is_short_name_character(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return kShortNamePunctuation.find(c) != std::string_view::npos;
}

std::string short_name_characters_words() {
  std::string words = "letters, digits or";
  for (const char c : kShortNamePunctuation) (words += ' ') += c;
  return words;
}

namespace {

bool is_part(std::string_view part, std::size_t most) {
  if (part.empty() || part.size() > most) return false;
  for (const char c : part)
    if (!is_short_name_character(c)) return false;
  return true;
}

}  // namespace

bool is_short_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  if (!is_part(base, kShortBaseLength) || !is_safe_file_name(name)) return false;
  // A second dot stays in the extension and fails there, since a dot is no short name character:
  // "A.B.C" leaves "B.C".
  return dot == std::string_view::npos || is_part(name.substr(dot + 1), kShortExtensionLength);
}

bool is_short_base_name(std::string_view name) {
  return name.find('.') == std::string_view::npos && is_short_name(name);
}

}  // namespace dos
