/*
 * Builds a tiny valid PCX in memory and checks that palette_flaw finds nothing wrong with it, then
 * damages one property at a time and compares the exact wording of each complaint. The cases are
 * all derived from the one good picture, so each differs from it only in the bytes named.
 */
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
  // A byte with its top two bits set is a run count: 0xC2 is a run of 2, here of colour 7.
  bytes += "\xC2\x07";
  // The marker lands at offset 130 of 899, which is 769 bytes before the end. One byte cut off or
  // added puts 0x07 or 0x20 at that distance instead.
  bytes += '\x0C';
  bytes += std::string(768, '\x20');
  return bytes;
}

std::optional<std::string> flaw_of(const std::string& bytes) {
  testing_support::MemorySource source(bytes);
  base::Found<std::string> flaw = palette_flaw(source, bytes.size());
  // A failed read fails the test here, so it cannot pass for a picture without a flaw.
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
  // One bit per pixel in four planes: the other way to 16 colours.
  std::string planar = with(good, 3, 1);
  planar[65] = 4;
  const struct {
    std::string bytes;
    const char* flaw;
  } cases[] = {
      {"", "an empty file"},
      {good.substr(0, 896), "896 bytes, too short for a picture and its palette"},
      {with(good, 0, 11), "no PCX picture (its first byte is 11, not 10)"},
      {with(good, 3, 4), "a 16-colour picture"},
      {planar, "a 16-colour picture"},
      {with(good, 65, 3), "a 24-bit picture"},
      {with(good, 3, 1), "a black-and-white picture"},
      {with(good, 3, 2), "a 4-colour picture"},
      {with(good, 65, 4), "a 32-bit picture"},
      {with(good, 65, 2), "8 bits per pixel in 2 planes"},
      {good.substr(0, good.size() - 1), "a 256-colour picture without its palette at the end"},  // cut short
      {good + '\0', "a 256-colour picture without its palette at the end"},
  };
  for (const auto& c : cases) EXPECT_EQ(flaw_of(c.bytes), std::optional<std::string>(c.flaw)) << c.flaw;
}

}  // namespace dos
