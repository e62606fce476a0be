/*
 * Builds byte strings in memory as inputs for tests: archives, a geometry member, a picture and a
 * web page. The archives all go through raw_archive, which writes a directory exactly as told;
 * packed_archive works out a directory that agrees with its members, while the cut-short and 2 GiB
 * cases pass figures the bytes don't bear out. Numbers are written byte by byte, lowest first, so
 * the result doesn't depend on the host.
 */
#include "archive_bytes.h"

#include <algorithm>
#include <cstring>

namespace testing_support {

namespace {

constexpr std::int32_t kItemCount = 2;
constexpr std::int32_t kExtraSize = 5;
constexpr std::size_t kHeaderSize = 68;
constexpr std::size_t kRecordSize = 52;


void put_le(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Overwrites four bytes in place, first growing the string with zeros if it is too short;
// geometry_member builds its offset table through that growth.
void put_le32(std::string& bytes, std::size_t position, std::uint32_t value) {
  if (bytes.size() < position + 4) bytes.resize(position + 4, '\0');
  for (int i = 0; i < 4; ++i) bytes[position + i] = char((value >> (8 * i)) & 0xFF);
}

std::string geometry_member(const std::vector<std::int32_t>& section_lengths) {
  const std::size_t count = section_lengths.size();
  std::string member(kHeaderSize, '\x11');  // the fields the walk does not read
  put_le32(member, 12, std::uint32_t(kItemCount));
  put_le32(member, 16, std::uint32_t(count));
  put_le32(member, 20, std::uint32_t(kExtraSize));
  // Offsets count from the first record and run backwards: three sections get 104, 52 and 0, so a
  // reader that takes records in file order gets the wrong lengths.
  for (std::size_t j = 0; j < count; ++j) put_le32(member, kHeaderSize + 4 * j, std::uint32_t((count - 1 - j) * kRecordSize));
  member.append(32 * kItemCount * count + kExtraSize, '\xEE');
  const std::size_t records = member.size();
  member.append(count * kRecordSize, '\x22');
  for (std::size_t j = 0; j < count; ++j)
    put_le32(member, records + (count - 1 - j) * kRecordSize + 8, std::uint32_t(section_lengths[j]));
  return member;
}

// The count is written as given, even if it differs from the number of entries. Each entry takes 2
// + 4 + 4 + 13 + 4 = 27 bytes; a name of 13 characters or more leaves no closing zero.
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
  // Data begins right after the directory: with two members, at 2 + 27 * 2 = 56.
  std::uint32_t offset = 2 + 27 * std::uint32_t(members.size());
  for (const Member& member : members) {
    std::uint32_t size = std::uint32_t(member.bytes.size());
    entries.push_back({member.name, size, offset, 5, size});
    offset += size;
    body += member.bytes;
  }
  return raw_archive(std::uint16_t(members.size()), entries, body);
}

// The second entry claims 2613 bytes from offset 60, but only 940 follow, so the file ends at
// 1000.
std::string cut_short_download() {
  return raw_archive(2, {{"ATLANTA.TRK", 4, 56, 5, 4}, {"SKY.3DO", 2613, 60, 5, 2613}}, "trk!" + std::string(940, 's'));
}

// Offset 29 is also the file's whole length: no data follows the directory.
std::string tiny_archive_claiming_2_gib() { return raw_archive(1, {{"TINY.TRK", 0x80000000u, 29, 5, 0x80000000u}}); }

std::string pcx_picture() {
  // Manufacturer 10, version 5, run-length encoded, 8 bits per pixel, a
  // window of 320 x 200 at 72 dpi, the 16 colours of EGA, one plane of
  // 320 bytes a line.
  std::string picture(128, '\0');
  picture[0] = 10, picture[1] = 5, picture[2] = 1, picture[3] = 8;
  put_le32(picture, 8, 319 | (199u << 16));
  put_le32(picture, 12, 72 | (72u << 16));
  for (int colour = 0; colour < 16; ++colour) {
    const int bright = colour & 8 ? 0x55 : 0;
    picture[16 + 3 * colour] = char((colour & 4 ? 0xAA : 0) + bright);
    picture[17 + 3 * colour] = char((colour == 6 ? 0x55 : colour & 2 ? 0xAA : 0) + bright);
    picture[18 + 3 * colour] = char((colour & 1 ? 0xAA : 0) + bright);
  }
  picture[65] = 1;
  picture[66] = char(320 & 0xFF), picture[67] = char(320 >> 8);
  // Pixels from a fixed generator, then the palette's marker and 768 bytes.
  std::uint32_t state = 12345;
  // Stops 769 bytes short, so that marker and palette bring the picture to exactly 80000 bytes.
  while (picture.size() < 80000 - 769) {
    state = state * 1103515245u + 12345u;
    picture += char(state >> 24);
  }
  picture += '\x0C';
  for (int k = 0; k < 768; ++k) picture += char(k / 3);
  return picture;
}

// Read as an archive, the opening "<!" would be an entry count of 0x213C, or 8508.
std::string web_page() {
  std::string page = "<!DOCTYPE html>\n<html><head><title>Atlanta - Track downloads</title></head>\n<body>\n";
  for (int k = 0; k < 3600; ++k)
    page += "<p><a href=\"/tracks/atlanta-" + std::to_string(k) + ".zip\">Atlanta, version " + std::to_string(k) +
            "</a></p>\n";
  return page + "</body></html>\n";
}

}  // namespace testing_support
