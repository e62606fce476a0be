// Any bytes as a download: read as install reads one, through libarchive
// (every format and compression it knows), each entry's bytes counted up
// to a bound, then the tracks found in its entries. Whatever the bytes,
// the reading ends, and every file of a track found is a file entry of
// the download under a name that can be a member, told apart from every
// entry left out.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/names.h"
#include "base/stream.h"
#include "trackarc/download.h"
#include "trackarc/track_finder.h"

namespace {

// No more is unpacked of one input: a bomb ends the reading, as install's
// bound ends it.
constexpr std::size_t kMostUnpacked = 16u << 20;

std::vector<trackarc::FoundEntry> entries_of(trackarc::Download& download) {
  std::vector<trackarc::FoundEntry> entries;
  std::vector<char> buffer(64 * 1024);
  std::size_t unpacked = 0;
  for (;;) {
    base::Found<trackarc::DownloadEntry> next = download.next();
    if (!next.found()) return entries;
    trackarc::FoundEntry entry{next->path, next->kind, false};
    std::string text;
    for (;;) {
      base::Result<std::size_t> got = download.read(buffer.data(), buffer.size());
      if (!got) return entries;
      if (*got == 0) break;
      unpacked += *got;
      if (unpacked > kMostUnpacked) return entries;
      if (text.size() < trackarc::kDescriptionBytes) text.append(buffer.data(), std::min(*got, trackarc::kDescriptionBytes - text.size()));
    }
    entry.description = entry.kind == trackarc::EntryKind::file && trackarc::describes_a_track(text);
    entries.push_back(std::move(entry));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_unique<base::MemorySource>(std::string(reinterpret_cast<const char*>(data), size));
  base::Result<std::unique_ptr<trackarc::Download>> download =
      trackarc::open_archive_download(std::move(bytes), size, "input");
  if (!download) return 0;
  const std::vector<trackarc::FoundEntry> entries = entries_of(**download);
  const trackarc::TracksFound found = trackarc::find_tracks(entries);
  std::set<std::size_t> in_tracks;
  for (const trackarc::FoundTrack& track : found.tracks)
    for (const trackarc::TrackFile& file : track.files) {
      if (file.entry >= entries.size() || entries[file.entry].kind != trackarc::EntryKind::file) std::abort();
      if (!archive::check_member_name(file.name)) std::abort();
      if (!in_tracks.insert(file.entry).second) std::abort();
    }
  if (in_tracks.size() + found.left_out.size() > entries.size()) std::abort();
  return 0;
}
