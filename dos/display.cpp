#include "dos/display.h"

namespace dos {

std::string escaped_for_display(std::string_view text, Backslash backslash) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' && backslash == Backslash::doubled) {
      shown += "\\\\";
      continue;
    }
    if (byte >= 32 && byte < 127) {
      shown += c;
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
  }
  return shown;
}

}  // namespace dos
