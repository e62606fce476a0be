#include "dos/display.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {

TEST(EscapedForDisplay, EveryByteButPrintableAsciiIsSpelledOut) {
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
      // Bytes from 128 up, a UTF-8 name and C1 controls (0x9B, the 8-bit
      // CSI) alike.
      {"\xc3\xa9t\x80\x9b\xff", "\\xC3\\xA9t\\x80\\x9B\\xFF", "\\xC3\\xA9t\\x80\\x9B\\xFF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escaped_for_display(c.text), c.shown) << c.shown;
    EXPECT_EQ(escaped_for_display(c.text, Backslash::doubled), c.doubled) << c.doubled;
  }
}

}  // namespace dos
