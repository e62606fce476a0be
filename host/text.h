// DOS text: lines read up to a line feed (a carriage return before it goes
// with it, a last line without one is read too, any length), and lines
// written with CR LF on every host.
#pragma once

#include <string>
#include <string_view>

#include "host/stream.h"

namespace host {

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}
  // The next line without its line end: true when there was one, false at
  // the end of the data, an Error when the data could not be read.
  Result<bool> next(std::string& line);

 private:
  Result<bool> refill();

  ByteSource& source_;
  char buffer_[16384];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool exhausted_ = false;
};

// Writes the text followed by CR LF.
Status write_line(ByteSink& sink, std::string_view text);

}  // namespace host
