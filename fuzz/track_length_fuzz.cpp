// Any bytes as a track archive whose track geometry is summed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive_bytes.h"
#include "report/archive_track_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_support::MemorySource archive(std::string(reinterpret_cast<const char*>(data), size));
  report::archive_track_length(archive);
  return 0;
}
