/*
 * Tells whether a picture is a 256-colour PCX with its palette in place, and if not, says what it
 * is instead. The checks run from the size through the header to the palette marker, and the first
 * that fails gives the answer. Only the 128 header bytes and the one marker byte are read, through
 * a helper that seeks first and treats an early end as an error.
 */
#include "dos/palette.h"

#include <array>

namespace dos {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint64_t kPaletteSize = 769;  // the marker and 256 colours of 3 bytes
constexpr std::size_t kManufacturerField = 0;
constexpr std::size_t kBitsPerPixelField = 3;
constexpr std::size_t kPlanesField = 65;
constexpr std::uint8_t kManufacturer = 10;
constexpr std::uint8_t kBitsPerPixel = 8;
constexpr std::uint8_t kPlanes = 1;
constexpr std::uint8_t kPaletteMarker = 12;

// Reads n bytes at the position, all of them or an Error.
base::Status read_exactly(base::ByteSource& source, std::uint64_t position, std::uint8_t* bytes, std::size_t n) {
  source.seek(position);
  std::size_t got = 0;
  // A read may give fewer bytes than asked, so it is repeated until all have come; one that gives
  // none means the end.
  while (got < n) {
    base::Result<std::size_t> read = source.read(bytes + got, n - got);
    if (!read) return read.error();
    if (*read == 0) return base::Error{"cannot read", "it ended before its size", base::Failure::cannot_read};
    got += *read;
  }
  return {};
}

// What the picture is, by its bits per pixel and planes: "a 24-bit
// picture".
std::string picture_kind(unsigned bits, unsigned planes) {
  // The product counts the bits of one pixel: 8 bits in 3 planes make 24. Unlisted products, such
  // as 2 bits in 4 planes, are spelled out.
  switch (bits * planes) {
    case 1: return "a black-and-white picture";
    case 2: return "a 4-colour picture";
    case 4: return "a 16-colour picture";
    case 24: return "a 24-bit picture";
    case 32: return "a 32-bit picture";
    default: return std::to_string(bits) + " bits per pixel in " + std::to_string(planes) + " planes";
  }
}

}  // namespace

base::Found<std::string> palette_flaw(base::ByteSource& picture, std::uint64_t size) {
  if (size == 0) return std::string("an empty file");
  // With at least 128 + 769 = 897 bytes, the subtraction below cannot wrap and the marker lies
  // past the header.
  if (size < kHeaderSize + kPaletteSize)
    return std::to_string(size) + " bytes, too short for a picture and its palette";
  std::array<std::uint8_t, kHeaderSize> header;
  if (base::Status read = read_exactly(picture, 0, header.data(), header.size()); !read) return read.error();
  if (header[kManufacturerField] != kManufacturer)
    return "no PCX picture (its first byte is " + std::to_string(header[kManufacturerField]) + ", not 10)";
  // Asked before the marker, so that a 24-bit picture is named as such and not as one lacking its
  // palette.
  if (header[kBitsPerPixelField] != kBitsPerPixel || header[kPlanesField] != kPlanes)
    return picture_kind(header[kBitsPerPixelField], header[kPlanesField]);
  std::uint8_t marker = 0;
  // In a file of 1000 bytes the marker is at position 231, with the 768 colour bytes after it.
  if (base::Status read = read_exactly(picture, size - kPaletteSize, &marker, 1); !read) return read.error();
  if (marker != kPaletteMarker) return std::string("a 256-colour picture without its palette at the end");
  return base::absent;
}

}  // namespace dos
