#include "dos/keyed_lines.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <limits>

namespace dos {

TEST(KeyedLines, ScansEachLineTheWayTheFilesAreWritten) {
  struct Case {
    const char* line;
    float length;  // what LENGT holds afterwards, starting from -1
    std::int32_t rels;  // what RELS holds afterwards, starting from -1
  } cases[] = {
      {"LENGT 1522", 1522, -1},
      {"LENGT1522", 1522, -1},          // no blank needed after the key
      {"LENGT \t 1522 miles", 1522, -1},
      {"LENGTH 1522", -1, -1},          // "H" is not a number
      {" LENGT 1522", -1, -1},          // nothing may stand before the key
      {"lengt 1522", -1, -1},           // the key's case matters
      {"LENGT", -1, -1},
      {"LENGT +1.5e3", 1500, -1},
      {"LENGT -.5", -0.5f, -1},
      {"LENGT 5.", 5, -1},
      {"LENGT 2e", 2, -1},              // an exponent without digits is not one
      {"LENGT 2E+x", 2, -1},
      {"LENGT .", -1, -1},
      {"LENGT -", -1, -1},
      {"LENGT inf", -1, -1},            // no infinities, NaNs or hexadecimal
      {"LENGT nan", -1, -1},
      {"LENGT 0x10", 0, -1},            // "0", then text
      {"RELS 3.9", -1, 3},
      {"RELS -42x", -1, -42},
      {"RELS +7", -1, 7},
      {"RELS 99999999999", -1, 2147483647},
      {"RELS -99999999999", -1, -2147483647 - 1},
      {"RELS x", -1, -1},
      {"RACET 5", -1, -1},              // another file's key is just a line
  };
  for (const Case& c : cases) {
    float length = -1;
    std::int32_t rels = -1;
    const KeyedField keys[] = {{"LENGT", &length}, {"RELS", &rels}};
    apply_keyed_line(c.line, keys);
    EXPECT_EQ(length, c.length) << c.line;
    EXPECT_EQ(rels, c.rels) << c.line;
  }
}

TEST(KeyedLines, FloatIsTheNearestToTheDecimalText) {
  // 1.00000005960464477539 lies exactly between two floats; a hair above
  // it rounds up. Through a double the hair is lost and it rounds to even.
  const std::string zeros(500, '0');
  const float inf = std::numeric_limits<float>::infinity();
  const float tiniest = std::numeric_limits<float>::denorm_min();  // about 1.4e-45
  struct Case {
    std::string text;
    float value;  // compared bit for bit: the sign of a zero counts
  } cases[] = {
      {"1.0000000596046447753906250001", std::nextafter(1.0f, 2.0f)},
      {"1.000000059604644775390625", 1.0f},
      {"30500", 30500.0f},
      {"0.1", 0.1f},
      {"1e39", inf},
      {"-1e39", -inf},
      {"1e-50", 0.0f},
      {"-1e-50", -0.0f},
      {"1e-40", 1e-40f},  // a subnormal float
      {"7.1e-46", tiniest},
      {"7e-46", 0.0f},    // below half the tiniest float
      {"3.4028235e38", std::numeric_limits<float>::max()},
      {"3.5e38", inf},
      {"-0", -0.0f},
      {"-0.000", -0.0f},
      // Beyond a double's range too: the true value decides, not the
      // exponent's sign.
      {"0." + zeros + "1", 0.0f},
      {"-0." + zeros + "1", -0.0f},
      {"1" + zeros + "e-100", inf},
      {"-1" + zeros + "e-100", -inf},
      {"0." + zeros + "1e+600", inf},
      {"1e99999999999999999999", inf},
      {"-1e99999999999999999999", -inf},
      {"1e-99999999999999999999", 0.0f},
      {"-1e-99999999999999999999", -0.0f},
      {"0e99999999999999999999", 0.0f},
      {"-0." + zeros + "e99999999999999999999", -0.0f},
  };
  for (const Case& c : cases) {
    float value = -7;
    ASSERT_TRUE(scan_float(c.text, value)) << c.text;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(value), std::bit_cast<std::uint32_t>(c.value))
        << c.text << " gave " << value;
  }
}

TEST(KeyedLines, LastScanningLineWins) {
  float blap = 0;
  const KeyedField keys[] = {{"BLAP", &blap}};
  for (const char* line : {"BLAP 30500", "BLAP 29000 ms", "BLAP none", "BLAP"}) apply_keyed_line(line, keys);
  EXPECT_EQ(blap, 29000.0f);
}

}  // namespace dos
