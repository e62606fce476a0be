/*
 * Cuts a byte source into lines through one buffer, its unread bytes between begin_ and end_.
 */
#include "host/text.h"

#include <cstring>

namespace host {

Result<bool> LineReader::refill() {
  if (exhausted_) return false;
  begin_ = 0;
  end_ = 0;
  Result<std::size_t> got = source_.read(buffer_, sizeof buffer_);
  if (!got) return got.error();
  end_ = *got;
  if (end_ == 0) exhausted_ = true;
  return end_ > 0;
}

Result<bool> LineReader::next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (begin_ == end_) {
      Result<bool> more = refill();
      if (!more) return more.error();
      // After a final LF any is still false, so no extra empty line appears.
      if (!*more) return any;
    }
    any = true;
    const char* start = buffer_ + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf) {
      std::size_t length = static_cast<const char*>(lf) - start;
      line.append(start, length);
      begin_ += length + 1;
      // Tested on the joined line, as a refill may part CR from its LF.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(start, end_ - begin_);
    begin_ = end_;
  }
}

Status write_line(ByteSink& sink, std::string_view text) {
  // Returning here keeps a line end from following failed text.
  if (Status done = sink.write(text.data(), text.size()); !done) return done;
  return sink.write("\r\n", 2);
}

}  // namespace host
