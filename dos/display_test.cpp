#include "dos/display.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {

TEST(EscapedForDisplay, ControlBytesAreSpelledOutAndEveryOtherByteStays) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"bristol.trk", "bristol.trk"},
      {"\x1b[2Jx", "\\e[2Jx"},
      {"hello\r\nworld\r\n", "hello\\r\\nworld\\r\\n"},
      {"tab\there", "tab\\there"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\x07\x08\x0b\x0c\x1a\x1c\x1f", "\\x01\\x07\\x08\\x0B\\x0C\\x1A\\x1C\\x1F"},
      {"del\x7f", "del\\x7F"},
      // The first and last bytes that pass.
      {" ~", " ~"},
      // A backslash is not doubled, so a path reads as it is typed.
      {"TRACKS\\ATLANTA\\x1b", "TRACKS\\ATLANTA\\x1b"},
      // Bytes from 128 up, a UTF-8 name and C1 controls alike, pass.
      {"\xc3\xa9t\xc3\xa9\x80\x9b\xff", "\xc3\xa9t\xc3\xa9\x80\x9b\xff"},
  };
  for (const auto& c : cases) EXPECT_EQ(escaped_for_display(c.text), c.shown) << c.shown;
}

}  // namespace dos
