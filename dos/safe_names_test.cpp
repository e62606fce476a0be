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
      // Names that only begin like a device, or are no device.
      {"COM0", true}, {"COM10", true}, {"LPT", true}, {"CONSOLE.TXT", true}, {"NULL", true}, {"xcon", true},
      {"aux_wall.txt", true}, {"com1x.trk", true},
      {"CONIN", true}, {"CONOUT", true}, {"CONIN$X", true}, {"COM\xc2\xb9x", true}, {"COM\xc2\xb4", true},
      {"LPT\xc2\xb0", true}, {"COM\xc2", true}, {"COM\xc2\xb9\xc2\xb9", true},
      // What Windows would drop from the end of a name.
      {"wall.", false}, {"...", false}, {"wall ", false},
      // Bytes a Windows name cannot hold.
      {"a<b", false}, {"a>b", false}, {"a\"b", false}, {"a|b", false}, {"a?b", false}, {"a*b", false},
      {"a\x01" "b", false}, {"tab\there", false}, {"a\x1f", false}, {"a\x7f", false}, {"\x7f" "b.txt", false},
      // Ordinary member names.
      {"bristol.trk", true}, {".trk", true}, {"..x", true}, {"a b", true}, {"\xe9t\xe9.txt", true},
      {"a~b", true}, {"WALL.TXT", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_safe_file_name(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace dos
