// Track archives as bytes, spelled out independently of the code under
// test, for fixtures and for the archives a test expects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A directory entry exactly as it is to be stored.
struct RawEntry {
  std::string name;
  std::uint32_t size = 0;
  std::uint32_t offset = 0;
  std::uint16_t kind = 5;
  std::uint32_t alt_size = 0;
};

// entry_count as given (it need not match the entries), the entries, then
// the tail.
std::string raw_archive(std::uint16_t entry_count, const std::vector<RawEntry>& entries, const std::string& tail = "");

struct Member {
  std::string name;
  std::string bytes;
};

// The archive as the packer lays out these members, in this order: kind 5,
// alt_size = size, members back to back right after the directory.
std::string packed_archive(const std::vector<Member>& members);

}  // namespace testing_support
