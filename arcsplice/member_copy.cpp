#include "arcsplice/member_copy.h"

#include <algorithm>
#include <array>

#include "host/interruption.h"

namespace arcsplice {

namespace {

constexpr std::size_t kFillBlockSize = 64 * 1024;

const std::array<std::uint8_t, kFillBlockSize>& fill_block() {
  static const std::array<std::uint8_t, kFillBlockSize> block = [] {
    std::array<std::uint8_t, kFillBlockSize> bytes;
    bytes.fill(0xFF);
    return bytes;
  }();
  return block;
}

}  // namespace

base::Status copy_member(host::InputFile& from, host::FileSink& to, std::uint32_t size) {
  base::Result<std::uint64_t> copied = to.copy_from(from, size);
  if (!copied) return copied.error();
  for (std::uint64_t missing = size - *copied; missing > 0;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(missing, kFillBlockSize));
    if (base::Status written = to.write(fill_block().data(), n); !written) return written;
    missing -= n;
  }
  return {};
}

base::Status read_member(host::InputFile& from, std::uint32_t size) {
  for (std::uint64_t left = size; left > 0;) {
    if (host::interrupted()) return host::interruption_error();
    if (std::string_view bytes = from.take_buffered(left); !bytes.empty()) {
      left -= bytes.size();
      continue;
    }
    base::Result<bool> more = from.refill();
    if (!more) return more.error();
    if (!*more) break;
  }
  return {};
}

}  // namespace arcsplice
