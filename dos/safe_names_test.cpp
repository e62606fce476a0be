#include "dos/safe_names.h"

#include <gtest/gtest.h>

#include <string>

namespace dos {

TEST(SafeFileName, RefusesWhatCannotBeAFileInTheFolderOnEveryHost) {
  struct Case {
    std::string name;
    bool safe;
  } cases[] = {
      // Names that would leave the folder.
      {"", false}, {".", false}, {"..", false}, {"../x", false}, {"..\\x", false}, {"a/b", false},
      {"c:x", false}, {"/abs", false},
      // Device names, alone or with any ending after a dot, in any case.
      {"CON", false}, {"con", false}, {"Prn.txt", false}, {"aux.dat", false}, {"nul.tar.gz", false},
      {"COM1", false}, {"com9.trk", false}, {"LPT1", false}, {"lpt9.x", false},
      // The console's own names, and the ports with a superscript digit.
      {"CONIN$", false}, {"conout$", false}, {"Conin$.txt", false}, {"CONOUT$.X.Y", false},
      {"COM\xc2\xb9", false}, {"com\xc2\xb2.trk", false}, {"LPT\xc2\xb3", false}, {"lpt\xc2\xb9.x", false},
      // The ports numbered 0, which Windows reserves too, and a superscript
      // digit as a Western code page's single byte.
      {"COM0", false}, {"lpt0.txt", false}, {"COM\xb9", false}, {"lpt\xb2.x", false}, {"Com\xb3", false},
      // Blanks after a device name, before its dot or at the end: Win32
      // drops them and opens the device.
      {"NUL .TXT", false}, {"aux .dat", false}, {"CON ", false}, {"com1  .trk", false}, {"CONOUT$ .x", false},
      {"LPT\xc2\xb9 .x", false}, {"nul . txt", false},
      // Names that only begin like a device, or are no device.
      {" NUL.TXT", true}, {"NUL_.TXT", true}, {"COM\xb4", true}, {"COM\xb9\xb9", true}, {"LPT\xc2\xb9\xb9", true},
      {"COM10", true}, {"LPT", true}, {"CONSOLE.TXT", true}, {"NULL", true}, {"xcon", true},
      {"aux_wall.txt", true}, {"com1x.trk", true},
      {"CONIN", true}, {"CONOUT", true}, {"CONIN$X", true}, {"COM\xc2\xb9x", true}, {"COM\xc2\xb4", true},
      {"LPT\xc2\xb0", true}, {"COM\xc2", true}, {"COM\xc2\xb9\xc2\xb9", true},
      // What Windows would drop from the end of a name.
      {"wall.", false}, {"...", false}, {"wall ", false},
      // Bytes a Windows name cannot hold.
      {"a<b", false}, {"a>b", false}, {"a\"b", false}, {"a|b", false}, {"a?b", false}, {"a*b", false},
      {"a:b", false}, {"a\x01" "b", false}, {"tab\there", false}, {"a\x1f", false}, {"a\x7f", false}, {"\x7f" "b.txt", false},
      // Ordinary member names.
      {"bristol.trk", true}, {".trk", true}, {"..x", true}, {"a b", true}, {"\xe9t\xe9.txt", true},
      {"a~b", true}, {"WALL.TXT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_safe_file_name(c.name), c.safe) << '"' << c.name << '"';
}

// The reason names what is wrong, a device first: "NUL." is refused as the
// device it opens, not for its dot.
TEST(SafeFileName, TellsWhyInWords) {
  const std::string_view device = "a device name, which Windows cannot hold as a file or a folder";
  const std::string_view end = "the name ends in a dot or a blank, which Windows tools drop";
  const std::string_view character = "it holds a character Windows refuses in names (< > : \" / \\ | ? *)";
  const std::string_view control = "it holds a control character, which Windows refuses in names";
  const std::string_view leaves = "it names no entry of its own in the folder";
  const struct {
    std::string_view name;
    std::string_view why;
  } cases[] = {
      {"NUL.DAT", device}, {"NUL .DAT", device}, {"NUL.", device}, {"con ", device}, {"COM0", device},
      {"NEWF ", end}, {"NEWI.. ", end}, {"NEWE.", end}, {"...", end},
      {"a|b", character}, {"a:b", character}, {"a/b", character}, {"CON?", character},
      {"a\tb", control}, {"NUL\x7f", control},
      {"", leaves}, {".", leaves}, {"..", leaves},
  };
  for (const auto& c : cases) EXPECT_EQ(why_not_a_file_name(c.name).value_or("(none)"), c.why) << '"' << c.name << '"';
  EXPECT_EQ(why_not_a_file_name("NEWD"), std::nullopt);
}

}  // namespace dos
