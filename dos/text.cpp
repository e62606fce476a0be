#include "dos/text.h"

#include <cstring>

namespace dos {

using base::ByteSink;
using base::ByteSource;
using base::Error;
using base::Found;
using base::Status;

namespace {

// Lines up to this long are held while they are looked through; a longer
// one is read a second time to be copied.
constexpr std::size_t kHeldLineLength = 64 * 1024;

// Looks for a word in a line handed out piece by piece, keeping the end
// of what came before in case the word straddles two pieces.
class WordFinder {
 public:
  explicit WordFinder(std::string_view word) : word_(word) {}
  void feed(std::string_view piece) {
    if (found_) return;
    const std::size_t overlap = word_.empty() ? 0 : word_.size() - 1;
    tail_.append(piece.substr(0, overlap));
    found_ = tail_.find(word_) != std::string::npos || piece.find(word_) != std::string_view::npos;
    if (piece.size() >= overlap) tail_.assign(piece.substr(piece.size() - overlap));
    else if (tail_.size() > overlap) tail_.erase(0, tail_.size() - overlap);
  }
  bool found() const { return found_; }

 private:
  std::string_view word_;
  std::string tail_;
  bool found_ = false;
};

// Hands each piece of the next line to `take`, up to the first failure of
// reading or of `take`: absent when the data has no more lines.
template <class Take>
Found<> each_piece_of_line(LineReader& lines, Take take) {
  std::string_view piece;
  bool last = false;
  bool any = false;
  while (!last) {
    Found<> more = lines.next_piece(piece, last);
    if (more.failed()) return more.error();
    if (more.absent()) break;
    any = true;
    if (Status taken = take(piece); !taken) return taken.error();
  }
  if (!any) return base::absent;
  return base::present;
}

}  // namespace

Found<> LineReader::refill() {
  if (exhausted_) return base::absent;
  // The unread bytes (at most a carriage return) move to the front.
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  buffer_position_ += begin_;
  end_ -= begin_;
  begin_ = 0;
  base::Result<std::size_t> got = source_.read(buffer_ + end_, sizeof buffer_ - end_);
  if (!got) return got.error();
  if (*got == 0) {
    exhausted_ = true;
    return base::absent;
  }
  end_ += *got;
  return base::present;
}

Found<> LineReader::next_piece(std::string_view& piece, bool& last) {
  for (;;) {
    const char* start = buffer_ + begin_;
    const std::size_t available = end_ - begin_;
    if (const void* lf = std::memchr(start, '\n', available)) {
      std::size_t length = static_cast<const char*>(lf) - start;
      begin_ += length + 1;
      if (length > 0 && start[length - 1] == '\r') --length;
      piece = {start, length};
      last = true;
      in_line_ = false;
      return base::present;
    }
    // A carriage return at the end may stand before the coming line feed:
    // it waits for the next read.
    const std::size_t ready = available - (available > 0 && start[available - 1] == '\r');
    if (ready > 0) {
      begin_ += ready;
      piece = {start, ready};
      last = false;
      in_line_ = true;
      return base::present;
    }
    Found<> more = refill();
    if (more.failed()) return more.error();
    if (more.found()) continue;
    // The end of the data ends the line, a carriage return left in it.
    if (available == 0 && !in_line_) return base::absent;
    piece = {buffer_ + begin_, end_ - begin_};
    begin_ = end_;
    last = true;
    in_line_ = false;
    return base::present;
  }
}

Found<> LineReader::next(std::string& line, std::size_t keep) {
  line.clear();
  return each_piece_of_line(*this, [&](std::string_view piece) {
    if (line.size() < keep) line.append(piece.substr(0, keep - line.size()));
    return Status();
  });
}

void LineReader::seek(std::uint64_t position) {
  in_line_ = false;
  if (position >= buffer_position_ && position <= buffer_position_ + end_) {
    begin_ = static_cast<std::size_t>(position - buffer_position_);
    return;
  }
  buffer_position_ = position;
  begin_ = end_ = 0;
  source_.seek(position);
  exhausted_ = false;
}

Status write_line(ByteSink& sink, std::string_view text) {
  if (Status done = sink.write(text.data(), text.size()); !done) return done;
  return sink.write("\r\n", 2);
}

Found<> holds_line_with(ByteSource& source, std::string_view word) {
  LineReader lines(source);
  for (;;) {
    WordFinder finder(word);
    Found<> line = each_piece_of_line(lines, [&](std::string_view piece) {
      finder.feed(piece);
      return Status();
    });
    if (line.failed()) return line.error();
    if (finder.found()) return base::present;
    if (line.absent()) return base::absent;
  }
}

Status copy_lines_without(ByteSource& source, ByteSink& sink, std::string_view word) {
  LineReader lines(source);
  std::string held;
  for (;;) {
    const std::uint64_t start = lines.position();
    WordFinder finder(word);
    held.clear();
    bool whole = true;  // all of the line is held
    Found<> line = each_piece_of_line(lines, [&](std::string_view piece) {
      finder.feed(piece);
      whole = whole && held.size() + piece.size() <= kHeldLineLength;
      if (whole) held.append(piece);
      return Status();
    });
    if (line.failed()) return line.error();
    if (line.absent()) return {};
    if (finder.found()) continue;
    if (whole) {
      if (Status written = write_line(sink, held); !written) return written;
      continue;
    }
    lines.seek(start);
    Found<> copied =
        each_piece_of_line(lines, [&](std::string_view piece) { return sink.write(piece.data(), piece.size()); });
    if (copied.failed()) return copied.error();
    if (Status written = sink.write("\r\n", 2); !written) return written;
  }
}

}  // namespace dos
