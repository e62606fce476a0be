/*
 * Copies from a source to a sink through a buffer, and serves reads from memory; both rely on a
 * short read meaning the end of the data.
 */
#include "base/stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace base {

Result<std::uint64_t> ByteSink::copy_from(ByteSource& source, std::uint64_t n) {
  constexpr std::size_t kBufferSize = 64 * 1024;
  const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
  std::uint64_t copied = 0;
  while (copied < n) {
    // For n = 100000 the passes ask for 65536 and then 34464 bytes.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(n - copied, kBufferSize));
    Result<std::size_t> got = source.read(buffer.get(), wanted);
    if (!got) return got.error().as(Failure::cannot_read);
    if (*got == 0) break;
    if (Status written = write(buffer.get(), *got); !written) return written.error();
    copied += *got;
    if (*got < wanted) break;
  }
  return copied;
}

Result<std::size_t> MemorySource::read(void* buffer, std::size_t n) {
  // A seek may leave at_ past the end, where the subtraction below would wrap round.
  if (at_ >= bytes_.size()) return std::size_t(0);
  const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, bytes_.size() - at_));
  std::memcpy(buffer, bytes_.data() + at_, take);
  at_ += take;
  return take;
}

}  // namespace base
