// Any bytes as a track archive whose track geometry is summed twice: from
// a real file, through the program's own buffered reader, and from memory.
// The two sums must agree bit for bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "archive_bytes.h"
#include "host/files.h"
#include "archive/geometry.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const testing_support::ScratchDir scratch;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  scratch.write("track.dat", bytes);
  host::InputFile file;
  if (!file.open((scratch / "track.dat").string())) std::abort();
  const float from_file = archive::archive_track_length(file);
  testing_support::MemorySource memory(bytes);
  const float from_memory = archive::archive_track_length(memory);
  if (std::bit_cast<std::uint32_t>(from_file) != std::bit_cast<std::uint32_t>(from_memory)) std::abort();
  return 0;
}
