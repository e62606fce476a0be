#include "host/text.h"

#include <cstring>

namespace host {

bool LineReader::refill() {
  if (exhausted_) return false;
  begin_ = 0;
  end_ = source_.read(buffer_, sizeof buffer_);
  if (end_ == 0) exhausted_ = true;
  return end_ > 0;
}

bool LineReader::next(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    if (begin_ == end_ && !refill()) return any;
    any = true;
    const char* start = buffer_ + begin_;
    const void* lf = std::memchr(start, '\n', end_ - begin_);
    if (lf) {
      std::size_t length = static_cast<const char*>(lf) - start;
      line.append(start, length);
      begin_ += length + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
    line.append(start, end_ - begin_);
    begin_ = end_;
  }
}

bool write_line(ByteSink& sink, std::string_view text) {
  return sink.write(text.data(), text.size()) && sink.write("\r\n", 2);
}

}  // namespace host
