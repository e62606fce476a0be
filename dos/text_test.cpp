#include "dos/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace dos {

using base::ByteSink;
using base::ByteSource;
using base::Error;
using base::Result;
using base::Status;

namespace {

// Hands out the bytes a few at a time, so lines straddle reads. One that
// `breaks` fails every read once its bytes are used up.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::string bytes, std::size_t chunk, bool breaks = false)
      : bytes_(std::move(bytes)), chunk_(chunk), breaks_(breaks) {}
  Result<std::size_t> read(void* buffer, std::size_t n) override {
    if (breaks_ && at_ == bytes_.size()) return Error{"cannot read", "broken"};
    std::size_t take = std::min({n, chunk_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, take);
    at_ += take;
    return take;
  }
  void seek(std::uint64_t) override {}

 private:
  std::string bytes_;
  std::size_t chunk_;
  bool breaks_;
  std::size_t at_ = 0;
};

std::vector<std::string> lines_of(const std::string& bytes, std::size_t chunk) {
  ChunkedSource source(bytes, chunk);
  LineReader reader(source);
  std::vector<std::string> lines;
  std::string line;
  while (reader.next(line, std::string::npos).found()) lines.push_back(line);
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
  for (std::size_t chunk : {1, 2, 100000})
    for (const Case& c : cases) EXPECT_EQ(lines_of(c.bytes, chunk), c.lines) << c.bytes << " chunk " << chunk;
}

TEST(LineReader, ReadsLinesOfAnyLength) {
  std::string longline(100000, 'x');
  EXPECT_EQ(lines_of(longline + "\r\nend", 70000), (std::vector<std::string>{longline, "end"}));
}

namespace {

// Bytes made up as they are read, of any length without holding them:
// each part is its unit repeated.
class RepeatingSource : public ByteSource {
 public:
  struct Part {
    std::string unit;
    std::uint64_t repeats = 1;
  };
  explicit RepeatingSource(std::vector<Part> parts) : parts_(std::move(parts)) {}
  Result<std::size_t> read(void* buffer, std::size_t n) override {
    char* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    std::uint64_t part_start = 0;
    for (const Part& part : parts_) {
      const std::uint64_t part_end = part_start + part.unit.size() * part.repeats;
      while (done < n && at_ < part_end) {
        const std::size_t within = std::size_t((at_ - part_start) % part.unit.size());
        const std::size_t take = std::size_t(std::min<std::uint64_t>({n - done, part.unit.size() - within, part_end - at_}));
        std::memcpy(out + done, part.unit.data() + within, take);
        done += take;
        at_ += take;
      }
      part_start = part_end;
    }
    bytes_read += done;
    return done;
  }
  void seek(std::uint64_t position) override { at_ = position; }
  std::uint64_t bytes_read = 0;

 private:
  std::vector<Part> parts_;
  std::uint64_t at_ = 0;
};

// Compares what is written with the bytes expected, as they come.
class CheckingSink : public ByteSink {
 public:
  explicit CheckingSink(RepeatingSource expected) : expected_(std::move(expected)) {}
  Status write(const void* data, std::size_t n) override {
    std::string want(n, '\0');
    want.resize(*expected_.read(want.data(), n));
    same = same && want == std::string_view(static_cast<const char*>(data), n);
    largest_write = std::max(largest_write, n);
    return {};
  }
  // True when everything expected was written, and nothing else.
  bool complete() {
    char extra;
    return same && *expected_.read(&extra, 1) == 0;
  }
  bool same = true;
  std::size_t largest_write = 0;

 private:
  RepeatingSource expected_;
};

constexpr std::size_t kKept = 64 * 1024;
constexpr std::uint64_t kLong = 64u << 20;
// A unit of kLong's lines, not a divisor of any buffer's size.
const std::string kDigits = [] {
  std::string digits;
  for (int i = 0; i < 1000; ++i) digits += char('0' + i % 10);
  return digits + "!";
}();

}  // namespace

TEST(LineReader, KeepsNoMoreThanAskedOfALongLine) {
  RepeatingSource source({{std::string(1000, 'x'), kLong / 1000}, {"\r\nnext"}});
  LineReader reader(source);
  std::string line;
  ASSERT_TRUE(reader.next(line, kKept).found());
  EXPECT_EQ(line, std::string(kKept, 'x'));
  EXPECT_LT(line.capacity(), 2 * kKept);  // the rest was never stored
  ASSERT_TRUE(reader.next(line, kKept).found());
  EXPECT_EQ(line, "next");
  EXPECT_TRUE(reader.next(line, kKept).absent());
  EXPECT_EQ(source.bytes_read, kLong / 1000 * 1000 + 6);
}

TEST(CopyLinesWithout, DropsTheLinesHoldingTheWordAndEndsTheRestWithCrLf) {
  const std::string pad(16380, '.');  // puts the word across the reader's first refill
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"", ""},
      {"a\nRACEO 1\r\nb", "a\r\nb\r\n"},
      {"xRACEOx\n\n", "\r\n"},
      {"RACE O\nRACEORACEO\n", "RACE O\r\n"},
      {"cr\r", "cr\r\r\n"},
      {pad + "RACEO\nkept\n", "kept\r\n"},
  };
  for (std::size_t chunk : {1, 3, 100000})
    for (const Case& c : cases) {
      ChunkedSource source(c.in, chunk);
      CheckingSink sink(RepeatingSource({{c.out}}));
      EXPECT_TRUE(copy_lines_without(source, sink, "RACEO"));
      EXPECT_TRUE(sink.complete()) << c.in.substr(0, 40) << " chunk " << chunk;
    }
}

TEST(HoldsLineWith, FindsTheWordWithinALineWhereverTheReadsSplitIt) {
  const std::string pad(16380, '.');  // puts the word across the reader's first refill
  const struct {
    std::string in;
    bool holds;
  } cases[] = {
      {"", false},
      {"FASTT 1\r\nraceo 2\r\nRACE O\r\n", false},
      {"RACE\nO\n", false},  // never across a line end
      {"RAC\r\nEO", false},
      {"a\nxRACEOx", true},
      {pad + "RACEO\n", true},
  };
  for (std::size_t chunk : {1, 3, 100000})
    for (const auto& c : cases) {
      ChunkedSource source(c.in, chunk);
      base::Found<> holds = holds_line_with(source, "RACEO");
      ASSERT_FALSE(holds.failed());
      EXPECT_EQ(holds.found(), c.holds) << c.in.substr(0, 40) << " chunk " << chunk;
    }
}

TEST(LineReader, TellsAReadThatFailsApartFromTheEndOfTheData) {
  {
    ChunkedSource source("a\nb", 1, true);
    LineReader reader(source);
    std::string line;
    ASSERT_TRUE(reader.next(line, kKept).found());
    EXPECT_EQ(line, "a");
    EXPECT_TRUE(reader.next(line, kKept).failed());  // "b" is never ended
  }
  // Only a line found whole with the word ends the search before the read
  // that fails.
  const struct {
    std::string in;
    bool holds;
  } cases[] = {{"", false}, {"x\nRACE", false}, {"RACEO", false}, {"x\nRACEO\n", true}};
  for (const auto& c : cases) {
    ChunkedSource source(c.in, 2, true);
    base::Found<> holds = holds_line_with(source, "RACEO");
    EXPECT_EQ(holds.found(), c.holds) << c.in;
    EXPECT_EQ(holds.failed(), !c.holds) << c.in;
  }
  ChunkedSource source("a\nb\n", 2, true);
  CheckingSink sink(RepeatingSource({{"a\r\nb\r\n"}}));
  EXPECT_FALSE(copy_lines_without(source, sink, "RACEO"));
  EXPECT_TRUE(sink.complete());
}

TEST(CopyLinesWithout, StreamsLinesOfAnyLength) {
  // A line of 64 MiB copied exactly, one dropped for a word at its very
  // end, and one for a word straddling two reads: no write holds a whole
  // line.
  RepeatingSource source({{kDigits, kLong / kDigits.size()}, {"\r\n"}, {"y", 1u << 20}, {"RACEO\r\n"},
                          {"z", 16383}, {"RACEO"}, {"z", 1u << 20}, {"\nend"}});
  CheckingSink sink(RepeatingSource({{kDigits, kLong / kDigits.size()}, {"\r\nend\r\n"}}));
  EXPECT_TRUE(copy_lines_without(source, sink, "RACEO"));
  EXPECT_TRUE(sink.complete());
  EXPECT_LE(sink.largest_write, kKept);
}

}  // namespace dos
