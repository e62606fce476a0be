// The one writer of track archives. It lays out a set of members (their
// directory, refused when the format cannot hold them) and then writes the
// directory and each member's bytes from wherever they are: a stretch of
// an open archive, a source opened when the member's turn comes (a file),
// or bytes in memory. Every archive this project writes comes out of it in
// one layout: kind 5, alt_size = size, the members back to back right
// after the directory, in the byte order of their names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "base/stream.h"

namespace archive {

// A stretch of an archive held open: the member's bytes from `offset` on.
struct FromArchive {
  base::ByteSource* archive = nullptr;
  std::uint32_t offset = 0;
};

// A source opened only when the member's turn comes and let go of after
// it, so that thousands of files never stand open at once. A failure to
// read it is told as "<shown>: ...".
struct FromOpened {
  std::function<base::Result<std::unique_ptr<base::ByteSource>>()> open;
  std::string shown;
};

struct FromBytes {
  std::string bytes;
};

struct MemberToWrite {
  std::string name;  // as it is stored
  // 64 bits, so that a file past 4 GiB is refused rather than wrapped
  // into one that seems to fit.
  std::uint64_t size = 0;
  std::variant<FromArchive, FromOpened, FromBytes> from;
};

// The limit of the format that a set of members passes, and for a name the
// member whose it is (its place in the set as given).
struct Refusal {
  enum class Limit { name_length, member_count, archive_size } limit;
  std::size_t member = 0;
};

class Layout {
 public:
  // The members in the writer's order and their directory, or the first
  // limit they pass: a name longer than kMaxNameLength (the first in the
  // order given), more than kMaxMembers members, an archive past
  // kLargestArchive bytes.
  static std::variant<Layout, Refusal> lay_out(std::vector<MemberToWrite> members);
  // The same, a refusal told in the writer's own words (kind not_a_name or
  // too_large).
  static base::Result<Layout> plan(std::vector<MemberToWrite> members);

  const std::vector<MemberToWrite>& members() const { return members_; }

  // Writes the directory, then each member's `size` bytes. The first
  // failure ends it: the sink's, or a source that cannot be opened or read
  // or that comes up short of its member's size (kind cannot_read).
  base::Status write(base::ByteSink& out) const;

 private:
  // Sorted, and the directory that places them, for members that fit.
  static Layout arranged(std::vector<MemberToWrite> members);

  std::vector<MemberToWrite> members_;
  std::vector<std::uint8_t> directory_;
};

// Writes exactly `size` bytes to the sink, read from the source's position
// on. A source that ends sooner fails it ("it came up short: 1000 of 2673
// bytes read", cannot_read) with what it held already written, so the sink
// must be one the caller can throw away; nothing makes up the bytes it
// lacks. A failure of the source is cannot_read, one of the sink the sink's
// own.
base::Status copy_exactly(base::ByteSource& from, base::ByteSink& to, std::uint64_t size);

}  // namespace archive
