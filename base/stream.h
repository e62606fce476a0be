// The two byte-stream interfaces through which code that knows a file
// format (but no files) reads and writes: the host's files implement them,
// and tests feed them memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/result.h"

namespace base {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to n bytes; fewer only at the end of the data. A failure to
  // read is an Error, never a short count.
  virtual Result<std::size_t> read(void* buffer, std::size_t n) = 0;
  // Positions at an absolute offset; a position past the end is allowed
  // (reads there come up short).
  virtual void seek(std::uint64_t position) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all n bytes or reports why not.
  virtual Status write(const void* data, std::size_t n) = 0;
  // Copies up to n bytes from the source's position on: the bytes copied,
  // fewer than n only where the source ended. A failure of the source is
  // told as cannot_read, one of the sink as the sink's own, so that a
  // caller can tell them apart. This one reads them through a buffer; a
  // sink that can move a source's bytes more cheaply (a file from a file,
  // inside the operating system) does so instead.
  virtual Result<std::uint64_t> copy_from(ByteSource& source, std::uint64_t n);
};

// Bytes held in memory, read as a file would be: an archive that came on
// standard input, which cannot seek, or a test's fixture.
class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)) {}
  Result<std::size_t> read(void* buffer, std::size_t n) override;
  void seek(std::uint64_t position) override { at_ = position; }
  std::uint64_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  std::uint64_t at_ = 0;
};

}  // namespace base
