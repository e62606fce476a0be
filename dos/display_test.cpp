#include "dos/display.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {

TEST(EscapedForDisplay, EveryByteThatWouldNotShowAsACharacterIsSpelledOut) {
  const struct {
    std::string text;
    std::string shown;
    std::string doubled;  // the same text, a backslash doubled
  } cases[] = {
      {"", "", ""},
      {"bristol.trk", "bristol.trk", "bristol.trk"},
      {"\x1b[2Jx", "\\e[2Jx", "\\e[2Jx"},
      {"hello\r\nworld\r\n", "hello\\r\\nworld\\r\\n", "hello\\r\\nworld\\r\\n"},
      {"tab\there", "tab\\there", "tab\\there"},
      {std::string("a\0b", 3), "a\\x00b", "a\\x00b"},
      {"\x01\x07\x08\x0b\x0c\x1a\x1c\x1f", "\\x01\\x07\\x08\\x0B\\x0C\\x1A\\x1C\\x1F",
       "\\x01\\x07\\x08\\x0B\\x0C\\x1A\\x1C\\x1F"},
      {"del\x7f", "del\\x7F", "del\\x7F"},
      // The first and last bytes that pass.
      {" ~", " ~", " ~"},
      // A path reads as it is typed, or every backslash is doubled so that
      // no escape is ambiguous.
      {"TRACKS\\ATLANTA\\x1b", "TRACKS\\ATLANTA\\x1b", "TRACKS\\\\ATLANTA\\\\x1b"},
      // Bytes from 128 up that make no UTF-8 character: a lone
      // continuation byte, the 8-bit CSI 0x9B, 0xFF, a Latin-1 "\xe9", a
      // sequence cut short, an overlong "/", a surrogate.
      {"t\x80\x9b\xff\xe9\xe6\x9d", "t\\x80\\x9B\\xFF\\xE9\\xE6\\x9D", "t\\x80\\x9B\\xFF\\xE9\\xE6\\x9D"},
      {"\xc0\xaf\xed\xa0\x80", "\\xC0\\xAF\\xED\\xA0\\x80", "\\xC0\\xAF\\xED\\xA0\\x80"},
      // UTF-8 characters that show, as themselves: a name reads as it is.
      {"Caf\xc3\xa9 \xce\x95\xce\x9b \xe6\x9d\xb1 \xf0\x9f\x8f\x81", "Caf\xc3\xa9 \xce\x95\xce\x9b \xe6\x9d\xb1 \xf0\x9f\x8f\x81",
       "Caf\xc3\xa9 \xce\x95\xce\x9b \xe6\x9d\xb1 \xf0\x9f\x8f\x81"},
      // Those that act instead: the C1 CSI U+009B, a line separator, a
      // right-to-left override.
      {"\xc2\x9b" "2J\xe2\x80\xa8\xe2\x80\xae", "\\xC2\\x9B2J\\xE2\\x80\\xA8\\xE2\\x80\\xAE",
       "\\xC2\\x9B2J\\xE2\\x80\\xA8\\xE2\\x80\\xAE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escaped_for_display(c.text), c.shown) << c.shown;
    EXPECT_EQ(escaped_for_display(c.text, Backslash::doubled), c.doubled) << c.doubled;
  }
}

}  // namespace dos
