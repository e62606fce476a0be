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
  while (got < n) {
    base::Result<std::size_t> read = source.read(bytes + got, n - got);
    if (!read) return read.error();
    if (*read == 0) return base::Error{"cannot read", "it ended before its size", base::Failure::cannot_read};
    got += *read;
  }
  return {};
}

}  // namespace

base::Found<std::string> palette_flaw(base::ByteSource& picture, std::uint64_t size) {
  if (size < kHeaderSize + kPaletteSize) return std::to_string(size) + " bytes, too short for a header and a palette";
  std::array<std::uint8_t, kHeaderSize> header;
  if (base::Status read = read_exactly(picture, 0, header.data(), header.size()); !read) return read.error();
  if (header[kManufacturerField] != kManufacturer)
    return "byte 0 is " + std::to_string(header[kManufacturerField]) + ", not 10";
  if (header[kBitsPerPixelField] != kBitsPerPixel)
    return std::to_string(header[kBitsPerPixelField]) + " bits per pixel, not 8";
  if (header[kPlanesField] != kPlanes) return std::to_string(header[kPlanesField]) + " planes, not 1";
  std::uint8_t marker = 0;
  if (base::Status read = read_exactly(picture, size - kPaletteSize, &marker, 1); !read) return read.error();
  if (marker != kPaletteMarker) return std::string("no palette marker 12 at 769 bytes from the end");
  return base::absent;
}

}  // namespace dos
