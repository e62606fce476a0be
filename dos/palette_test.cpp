#include "dos/palette.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "archive_bytes.h"

namespace dos {

namespace {

// A 256-colour PCX of a 2 x 1 picture: its header, two pixels run-length
// coded, the marker and the palette.
std::string picture() {
  std::string bytes(128, '\0');
  bytes[0] = 10, bytes[1] = 5, bytes[2] = 1, bytes[3] = 8, bytes[65] = 1;
  bytes += "\xC2\x07";
  bytes += '\x0C';
  bytes += std::string(768, '\x20');
  return bytes;
}

std::optional<std::string> flaw_of(const std::string& bytes) {
  testing_support::MemorySource source(bytes);
  base::Found<std::string> flaw = palette_flaw(source, bytes.size());
  EXPECT_FALSE(flaw.failed());
  if (!flaw.found()) return std::nullopt;
  return *flaw;
}

std::string with(std::string bytes, std::size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

}  // namespace

TEST(Palette, A256ColourPcxAndEveryWayAPictureIsNotOne) {
  const std::string good = picture();
  EXPECT_EQ(flaw_of(good), std::nullopt);
  const struct {
    std::string bytes;
    const char* flaw;
  } cases[] = {
      {"", "0 bytes, too short for a header and a palette"},
      {good.substr(0, 896), "896 bytes, too short for a header and a palette"},
      {with(good, 0, 11), "byte 0 is 11, not 10"},
      {with(good, 3, 4), "4 bits per pixel, not 8"},
      {with(good, 65, 3), "3 planes, not 1"},
      {good.substr(0, good.size() - 1), "no palette marker 12 at 769 bytes from the end"},  // cut short
      {good + '\0', "no palette marker 12 at 769 bytes from the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(flaw_of(c.bytes), std::optional<std::string>(c.flaw)) << c.flaw;
}

}  // namespace dos
