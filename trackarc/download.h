// A download a player means to install: an archive file of any format the
// archive library reads (zip, 7z, rar, lha, cab, tar and its compressions),
// or a folder already unpacked, read one entry at a time, each entry's
// bytes as they come. Only download.cpp knows the library; the rest of
// Trackarc sees this interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/result.h"
#include "base/stream.h"

namespace trackarc {

enum class EntryKind { file, folder, link, other };

struct DownloadEntry {
  std::string path;  // as the download names it, '/' or '\' between names
  EntryKind kind = EntryKind::file;
};

class Download {
 public:
  virtual ~Download() = default;
  // The next entry; absent after the last.
  virtual base::Found<DownloadEntry> next() = 0;
  // Up to n more bytes of the current entry (a file); 0 at its end.
  virtual base::Result<std::size_t> read(void* buffer, std::size_t n) = 0;
};

// The archive whose bytes these are, `size` of them; `shown` names it in
// failures. A file no reader recognises fails as the library words it.
base::Result<std::unique_ptr<Download>> open_archive_download(std::unique_ptr<base::ByteSource> bytes,
                                                              std::uint64_t size, const std::string& shown);

}  // namespace trackarc
