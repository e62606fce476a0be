#include "dos/display.h"

#include <cstdint>

namespace dos {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (no
// overlong form, no surrogate, nothing past U+10FFFF) and its code point;
// 0 when the bytes there are none.
std::size_t utf8_sequence(std::string_view text, std::uint32_t& code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  std::uint32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80, code_point = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, least = 0x800, code_point = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000, code_point = lead & 0x07;
  else return 0;
  if (text.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(k) & 0x3F);
  }
  if (code_point < least || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
  return length;
}

// Characters that act on a terminal or on the text around them rather
// than show: the C1 controls (U+009B is the CSI), the line and paragraph
// separators, and the marks and overrides of the writing direction.
bool acts_rather_than_shows(std::uint32_t c) {
  return c < 0xA0 || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string escaped_for_display(std::string_view text, Backslash backslash) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' && backslash == Backslash::doubled) {
      shown += "\\\\";
      ++at;
      continue;
    }
    if (byte >= 32 && byte < 127) {
      shown += c;
      ++at;
      continue;
    }
    std::uint32_t code_point = 0;
    if (const std::size_t length = utf8_sequence(text.substr(at), code_point);
        length != 0 && !acts_rather_than_shows(code_point)) {
      shown.append(text.substr(at, length));
      at += length;
      continue;
    }
    switch (byte) {
      case '\t': shown += "\\t"; break;
      case '\r': shown += "\\r"; break;
      case '\n': shown += "\\n"; break;
      case 0x1B: shown += "\\e"; break;
      default:
        shown += "\\x";
        shown += kHexDigits[byte >> 4];
        shown += kHexDigits[byte & 0xF];
    }
    ++at;
  }
  return shown;
}

}  // namespace dos
