/*
 * Escapes names and paths for output in stages that stack: one backslash in a member name is two
 * after shown() and four after json_quoted().
 */
#include "trackarc/escaping.h"

#include "dos/display.h"

namespace trackarc {

std::string shown(std::string_view name) { return dos::escaped_for_display(name, dos::Backslash::doubled); }

std::string shown_path(std::string_view path) { return dos::escaped_for_display(path, dos::Backslash::kept); }

std::string json_quoted(std::string_view shown_text) {
  std::string quoted = "\"";
  for (const char c : shown_text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace trackarc
