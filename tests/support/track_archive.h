// Test support: track archives and track geometry members built in memory,
// and a byte source that reads them without a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/stream.h"

namespace testing_support {

// Section lengths count 1/31132230 mile.
constexpr std::int32_t kUnitsPerMile = 31132230;
constexpr std::int32_t kMileAndAHalf = 46698345;

class MemorySource final : public host::ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t read(void* buffer, std::size_t n) override;
  bool seek(std::uint64_t position) override;

 private:
  std::string bytes_;
  std::uint64_t at_ = 0;
};

// Writes a little-endian 32-bit value at a position, growing the bytes
// with zeros as needed.
void put_le32(std::string& bytes, std::size_t position, std::uint32_t value);

// A track geometry member with these section lengths. It has item bytes and
// extra bytes before its records, and stores the records last one first,
// so only the offset table puts them in order.
std::string geometry_member(const std::vector<std::int32_t>& section_lengths);

struct ArchiveMember {
  std::string name;
  std::string bytes;
};

// An archive laid out as the writer lays it out.
std::string track_archive(const std::vector<ArchiveMember>& members);

}  // namespace testing_support
