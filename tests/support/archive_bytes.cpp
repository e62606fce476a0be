#include "archive_bytes.h"

#include <algorithm>

namespace testing_support {

namespace {

void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string raw_archive(std::uint16_t entry_count, const std::vector<RawEntry>& entries, const std::string& tail) {
  std::string out;
  put_le(out, entry_count, 2);
  for (const RawEntry& entry : entries) {
    put_le(out, entry.kind, 2);
    put_le(out, entry.size, 4);
    put_le(out, entry.alt_size, 4);
    out += entry.name.substr(0, 13);
    out.append(13 - std::min<std::size_t>(entry.name.size(), 13), '\0');
    put_le(out, entry.offset, 4);
  }
  return out + tail;
}

std::string packed_archive(const std::vector<Member>& members) {
  std::vector<RawEntry> entries;
  std::string body;
  std::uint32_t offset = 2 + 27 * std::uint32_t(members.size());
  for (const Member& member : members) {
    std::uint32_t size = std::uint32_t(member.bytes.size());
    entries.push_back({member.name, size, offset, 5, size});
    offset += size;
    body += member.bytes;
  }
  return raw_archive(std::uint16_t(members.size()), entries, body);
}

}  // namespace testing_support
