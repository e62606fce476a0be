/*
 * Serves one member's bytes from the shared archive source, adding the member's own position to
 * its offset and cutting each read at the member's size, then at the archive's end.
 */
#include "archive/member_bytes.h"

#include <algorithm>

namespace archive {

base::Result<std::size_t> MemberBytes::read(void* buffer, std::size_t n) {
  // Also keeps the subtraction below from wrapping after a seek past the member's end.
  if (position_ >= size_) return std::size_t(0);
  const std::size_t wanted = std::size_t(std::min<std::uint64_t>(n, size_ - position_));
  const std::uint64_t from = offset_ + position_;
  const std::size_t stored =
      from >= archive_size_ ? 0 : std::size_t(std::min<std::uint64_t>(wanted, archive_size_ - from));
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t got = 0;
  // Each read seeks anew, since other users of the same source may have moved it.
  archive_.seek(from);
  while (got < stored) {
    base::Result<std::size_t> read = archive_.read(out + got, stored - got);
    if (!read) return read.error();
    if (*read == 0) break;
    got += *read;
  }
  position_ += got;
  return got;
}

}  // namespace archive
