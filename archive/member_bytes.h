// One member of an archive read as a source of its own: its `size` bytes
// from its offset, as far as the archive holds them. A member that runs
// past the end of the archive ends where the archive does.
#pragma once

#include <cstdint>

#include "archive/format.h"
#include "base/stream.h"

namespace archive {

class MemberBytes final : public base::ByteSource {
 public:
  MemberBytes(base::ByteSource& archive, std::uint64_t archive_size, const ArchiveEntry& entry)
      : archive_(archive), archive_size_(archive_size), offset_(entry.offset), size_(entry.size) {}

  base::Result<std::size_t> read(void* buffer, std::size_t n) override;
  void seek(std::uint64_t position) override { position_ = position; }
  std::uint64_t size() const { return size_; }

 private:
  base::ByteSource& archive_;
  std::uint64_t archive_size_;
  std::uint64_t offset_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

}  // namespace archive
