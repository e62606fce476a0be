#include "dos/letter_case.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LetterCase, FoldedAsWindowsFoldsNames) {
  const struct {
    std::string name;
    std::string folded;
  } cases[] = {
      {"oval.trk", "OVAL.TRK"},
      {"äX.txt", "ÄX.TXT"},                       // Latin-1, two bytes each way
      {"ÿ", "Ÿ"},                                 // U+00FF to U+0178, out of its block
      {"ātlanta", "ĀTLANTA"},                     // Latin Extended-A, every other one upper
      {"ελλας", "ΕΛΛΑΣ"}, {"ς", "Σ"},             // Greek, final sigma too
      {"москва", "МОСКВА"}, {"ѐ", "Ѐ"},           // Cyrillic, both rows
      {"ɐ", "Ɐ"},                                 // two bytes to three
      {"ｏｖａｌ", "ＯＶＡＬ"},                   // fullwidth
      {"ı", "ı"}, {"ſ", "ſ"},                     // no upper case in ASCII
      {"ß", "ß"},                                 // whose upper case is two letters
      {"東京", "東京"}, {"🏁flag", "🏁FLAG"},      // no case; beyond the plane
      {"\xe4x", "\xe4X"},                         // a byte of another code page stays
      {"\xc3", "\xc3"}, {"\xc0\xa4", "\xc0\xa4"},  // cut short, overlong
  };
  for (const auto& c : cases) EXPECT_EQ(dos::folded_as_windows(c.name), c.folded) << c.name;
}

}  // namespace
