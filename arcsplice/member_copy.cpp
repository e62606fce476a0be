#include "arcsplice/member_copy.h"

#include "archive/writer.h"
#include "base/stream.h"
#include "host/interruption.h"

namespace arcsplice {

namespace {

// Takes every byte and keeps none; an interruption stops it, as it stops
// a file being written.
class DroppingSink final : public base::ByteSink {
 public:
  base::Status write(const void*, std::size_t) override {
    if (host::interrupted()) return host::interruption_error();
    return {};
  }
};

}  // namespace

base::Status read_member(host::InputFile& from, std::uint32_t size) {
  DroppingSink nowhere;
  return archive::copy_exactly(from, nowhere, size);
}

}  // namespace arcsplice
