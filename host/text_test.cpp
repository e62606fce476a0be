/*
 * Checks that LineReader returns the same lines however its source cuts the bytes into reads. Each
 * case goes through lines_of, which drains a fresh reader over a ChunkedSource until it reports no
 * further line.
 */
#include "host/text.h"

#include <gtest/gtest.h>

#include <cstring>

namespace host {

namespace {

// Hands out the bytes a few at a time, so lines straddle reads.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
  Result<std::size_t> read(void* buffer, std::size_t n) override {
    // Once all bytes are handed out this is 0, so a read at the end succeeds with a count of 0 and
    // never fails.
    std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, take);
    at_ += take;
    return take;
  }
  void seek(std::uint64_t) override {}

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
};

std::vector<std::string> lines_of(const std::string& bytes, std::size_t chunk) {
  ChunkedSource source(bytes, chunk);
  LineReader reader(source);
  std::vector<std::string> lines;
  std::string line;
  while (*reader.next(line)) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(LineReader, SplitsDosAndUnixLines) {
  using L = std::vector<std::string>;
  struct Case {
    std::string bytes;
    L lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\n", {"a", "b"}},
      {"last", {"last"}},
      {"\n\r\n", {"", ""}},
      {"cr\r", {"cr\r"}},           // a CR not before LF stays
      {"x\ry\r\n", {"x\ry"}},
  };
  // A chunk of 2 cuts "a\r\nb\n" into "a\r", "\nb" and "\n", parting CR from its LF; 100000
  // exceeds every case.
  for (std::size_t chunk : {1, 2, 100000})
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes, chunk), c.lines) << c.bytes << " chunk " << chunk;
}

TEST(LineReader, ReadsLinesOfAnyLength) {
  // At 70000 bytes a read at most, this line needs at least two reads.
  std::string longline(100000, 'x');
  EXPECT_EQ(lines_of(longline + "\r\nend", 70000), (std::vector<std::string>{longline, "end"}));
}

}  // namespace host
