/*
 * Copies a member block by block and pads with 0xFF whatever the source cannot supply, so that the
 * sizes recorded for members stay true.
 */
#include "splice/member_copy.h"

#include <algorithm>
#include <vector>

namespace splice {

bool copy_member(host::ByteSource& from, host::ByteSink& to, std::uint32_t size) {
  std::vector<std::uint8_t> block(std::min<std::size_t>(size, kCopyBlockSize));
  bool source_ended = false;
  std::uint32_t remaining = size;
  while (remaining > 0) {
    std::size_t n = std::min<std::size_t>(remaining, block.size());
    std::size_t got = source_ended ? 0 : from.read(block.data(), n);
    if (got < n) {
      // Not read again: past a short read the source has nothing reliable.
      source_ended = true;
      // With size 100000 and a first read of 10000, this pads 55536 bytes; the next block, 34464
      // bytes, is padded whole.
      std::fill(block.begin() + std::ptrdiff_t(got), block.begin() + std::ptrdiff_t(n), std::uint8_t(0xFF));
    }
    if (!to.write(block.data(), n)) return false;
    remaining -= std::uint32_t(n);
  }
  return true;
}

}  // namespace splice
