// DOS text: lines read up to a line feed (a carriage return before it goes
// with it, a last line without one is read too, any length), and lines
// written with CR LF on every host. Memory stays bounded whatever a
// line's length.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/stream.h"

namespace dos {

// Reads the lines of a source from position 0 on.
class LineReader {
 public:
  explicit LineReader(base::ByteSource& source) : source_(source) {}

  // The next line without its line end, cut after its first `keep` bytes:
  // the rest of a longer line is read past, never stored. Found when there
  // was one, absent at the end of the data, failed when the data could
  // not be read.
  base::Found<> next(std::string& line, std::size_t keep);

  // The next stretch of a line, as much as the buffer holds; `last` is set
  // on the stretch that ends the line (its line end read past). Absent at
  // the end of the data. The stretch stays valid until the next call.
  base::Found<> next_piece(std::string_view& piece, bool& last);

  // Where in the source the next line or piece begins; seek() goes back to
  // such a place, to read a line again.
  std::uint64_t position() const { return buffer_position_ + begin_; }
  void seek(std::uint64_t position);

 private:
  // More bytes read into the buffer, or absent at the end of the data.
  base::Found<> refill();

  base::ByteSource& source_;
  char buffer_[16384];
  std::uint64_t buffer_position_ = 0;  // where in the source buffer_[0] stands
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool in_line_ = false;  // a piece of the current line was handed out
  bool exhausted_ = false;
};

// Writes the text followed by CR LF.
base::Status write_line(base::ByteSink& sink, std::string_view text);

// Found when a line of the source contains `word`, reading from position
// 0 to the first such line; absent when none does.
base::Found<> holds_line_with(base::ByteSource& source, std::string_view word);

// Copies every line of the source that does not contain `word` to the
// sink, each ended with CR LF. A line of any length is copied exactly: one
// longer than a buffer's worth is looked through first and then read again
// from the source, which must be able to seek back. The first failure to
// read or to write ends it.
base::Status copy_lines_without(base::ByteSource& source, base::ByteSink& sink, std::string_view word);

}  // namespace dos
