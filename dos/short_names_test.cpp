#include "dos/short_names.h"

#include <gtest/gtest.h>

namespace dos {

TEST(ShortNames, EightDotThreeOfTheCharactersDosAllows) {
  const struct {
    std::string_view name;
    bool file;    // is_short_name
    bool folder;  // is_short_base_name
  } cases[] = {
      {"OVAL", true, true},
      {"oval", true, true},  // DOS folds the case
      {"HOMETOWN", true, true},
      {"HOMETOWNS", false, false},  // nine characters
      {"SUNNY.PCX", true, false},
      {"HOMETOWN.TRK", true, false},
      {"MAXPANIC.LP", true, false},
      {"A.B", true, false},
      {"HOMETOWNS.TRK", false, false},
      {"OVAL.TRKS", false, false},  // a four-letter extension
      {"OVAL.", false, false},
      {".PCX", false, false},
      {"A.B.C", false, false},
      {"", false, false},
      {"MY TRACK", false, false},  // a blank
      {"OVAL+1", false, false},
      {"OVAL[1]", false, false},
      {"Café", false, false},  // no ASCII: Windows would give it a made-up short name
      {"!#$%&'()", true, true},
      {"-@^_`{}~", true, true},
      {"CON", false, false},  // a device
      {"nul.txt", false, false},
      {"A\\B", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_short_name(c.name), c.file) << c.name;
    EXPECT_EQ(is_short_base_name(c.name), c.folder) << c.name;
  }
}

}  // namespace dos
