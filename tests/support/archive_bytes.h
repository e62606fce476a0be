// Track archives and track geometry members as bytes, spelled out
// independently of the code under test, for fixtures and for the archives
// a test expects; and a byte source that reads them without a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/stream.h"

namespace testing_support {

// Section lengths count 1/31132230 mile.
constexpr std::int32_t kUnitsPerMile = 31132230;
constexpr std::int32_t kMileAndAHalf = 46698345;

using base::MemorySource;

// What is written to it, kept in memory.
class MemorySink final : public base::ByteSink {
 public:
  base::Status write(const void* data, std::size_t n) override {
    bytes.append(static_cast<const char*>(data), n);
    return {};
  }
  std::string bytes;
};

// Writes a little-endian 32-bit value at a position, growing the bytes
// with zeros as needed.
void put_le32(std::string& bytes, std::size_t position, std::uint32_t value);

// A track geometry member with these section lengths. It has item bytes and
// extra bytes before its records, and stores the records last one first,
// so only the offset table puts them in order.
std::string geometry_member(const std::vector<std::int32_t>& section_lengths);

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

// The archive in the one layout this project writes, of these members in
// this order: kind 5, alt_size = size, members back to back right after
// the directory.
std::string packed_archive(const std::vector<Member>& members);

// Damaged archives and files that are none, as users meet them.
//
// A download that failed after 1,000 of 2,673 bytes: ATLANTA.TRK (4 bytes
// at 56) whole, SKY.3DO (2,613 bytes at 60) lacking 1,673.
std::string cut_short_download();
// 29 bytes whose one entry, TINY.TRK, claims 2 GiB from offset 29.
std::string tiny_archive_claiming_2_gib();
// A 256-colour PCX picture of 80,000 bytes: its first two bytes claim 1,290
// entries, a directory the file holds, whose members lie far past its end.
std::string pcx_picture();
// A web page of some 240 KB of links: its first two bytes ("<!") claim
// 8,508 entries, a directory the page holds, whose members lie far past
// its end.
std::string web_page();

}  // namespace testing_support
