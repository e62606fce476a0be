#include "arcsplice/member_copy.h"

#include "host/interruption.h"

namespace arcsplice {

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
