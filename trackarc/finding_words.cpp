/*
 * Turns a name DOS refuses, or a length that disagrees with the sections, into a sentence saying
 * what is wrong and what to type. For a member, unloadable_member() joins the reason from
 * name_fault() to a rename command whose new name comes from dos_name_for(). No state is kept, and
 * the callers decide beforehand that there is a fault: these functions word it, they do not detect
 * it.
 */
#include "trackarc/finding_words.h"

#include <cmath>

#include "dos/names.h"
#include "dos/short_names.h"
#include "host/console.h"
#include "trackarc/program.h"

namespace trackarc {

namespace {

std::string characters(std::size_t n) { return std::to_string(n) + (n == 1 ? " character" : " characters"); }

// The character that starts at `at`: with the bytes that continue it, when
// it is one of UTF-8's of several bytes.
std::string_view utf8_character_at(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  // A lead byte has both top bits set, a continuation byte just the higher one; a stray
  // continuation byte is therefore taken alone.
  if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0xC0)
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return text.substr(at, end - at);
}

}  // namespace

// Call it with a name that dos::is_short_name() refuses. The tests run in order and the first
// fault found is told; what passes them all is put down to a device name, so a valid name would be
// called one too.
std::string name_fault(std::string_view name) {
  if (name.find(' ') != std::string_view::npos) return "a space in its name, which DOS does not allow";
  for (std::size_t k = 0; k < name.size(); ++k)
    if (name[k] != '.' && !dos::is_short_name_character(name[k]))
      return "the character " + shown(utf8_character_at(name, k)) + " in its name, which DOS does not allow";
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos && name.find('.', dot + 1) != std::string_view::npos)
    return "more than one dot in its name, which DOS does not allow";
  const std::string_view base = name.substr(0, dot);
  if (base.empty()) return "no name before the dot";
  if (base.size() > dos::kShortBaseLength) return characters(base.size()) + " before the dot, more than the 8 DOS allows";
  if (dot != std::string_view::npos && name.size() - dot - 1 > dos::kShortExtensionLength)
    return "an extension of " + characters(name.size() - dot - 1) + ", more than the 3 DOS allows";
  return "a name DOS keeps for a device";
}

std::optional<std::string> dos_name_for(std::string_view name) {
  // The last dot splits the name, so "a.b.txt" becomes AB.TXT, the earlier dot dropped with the
  // refused characters.
  const std::size_t dot = name.rfind('.');
  auto kept = [](std::string_view part, std::size_t most) {
    std::string out;
    for (const char c : part)
      if (dos::is_short_name_character(c) && out.size() < most) out += c;
    return dos::to_upper_ascii(out);
  };
  const std::string base = kept(name.substr(0, dot), dos::kShortBaseLength);
  const std::string extension =
      dot == std::string_view::npos ? "" : kept(name.substr(dot + 1), dos::kShortExtensionLength);
  std::string made = extension.empty() ? base : base + "." + extension;
  // Catches what trimming cannot mend, such as ".txt", whose base is empty; unloadable_member()
  // then suggests NEWNAME.
  if (!dos::is_short_name(made)) return std::nullopt;
  return made;
}

std::string command_word(std::string_view name) {
  for (const char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
          std::string_view("._-+@%^,=:").find(c) != std::string_view::npos))
      return host::format("\"%s\"", shown(name).c_str());
  return shown(name);
}

std::string rename_command(std::string_view archive, std::string_view from, std::string_view to) {
  return "trackarc rename " + command_word(archive) + " " + command_word(from) + " " + command_word(to);
}

std::string unloadable_member(std::string_view archive, std::string_view member) {
  return "a member of " + shown_path(archive) + " with " + name_fault(member) + ", so the game cannot find it: " +
         rename_command(archive, member, dos_name_for(member).value_or("NEWNAME"));
}

std::string length_advice(double lengt, double sections) {
  const std::string both = host::format("LENGT %.3f and the sections' %.3f thousandths of a mile", lengt, sections);
  const std::string write = host::format("LENGT %.0f", sections);
  // A length typed in miles, or with a digit too many or too few.
  for (double factor = 10; factor <= 1000; factor *= 10) {
    // Tried both ways round: LENGT 1.5 against 1500 gives 1000, LENGT 15000 against 1500 gives
    // 0.1, whose inverse is 10. A zero LENGT matches no factor and gets the general advice below.
    const double ratio = sections / lengt;
    if (std::fabs(ratio - factor) <= 0.01 * factor || std::fabs(1 / ratio - factor) <= 0.01 * factor)
      return both + host::format(" are %.0f times apart: LENGT counts thousandths of a mile (1000 for a mile): write ",
                                 factor) +
             write;
  }
  return both + " are more than 1 % apart: if the sections are right, write " + write;
}

}  // namespace trackarc
