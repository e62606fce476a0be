/*
 * Turns a set of members into an archive in two stages. Planning checks the format's limits, then
 * sorts the members and builds a directory that gives each one its offset. Writing sends that
 * directory and then the members in the same sorted order, which is what makes the offsets true. A
 * source that gives fewer bytes than its member's size ends the writing with an error, because
 * every later member would otherwise start before its offset.
 */
#include "archive/writer.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "archive/format.h"

namespace archive {

namespace {

// A source that gave fewer bytes than its member holds.
base::Status came_short(std::uint64_t read, std::uint64_t size) {
  if (read == size) return {};
  return base::Error{"it came up short: " + std::to_string(read) + " of " + std::to_string(size) + " bytes read", "",
                     base::Failure::cannot_read};
}

// The order of the tests decides what is reported: a set with both a long name and too many
// members is refused for the name.
std::optional<Refusal> first_limit_passed(const std::vector<MemberToWrite>& members) {
  for (std::size_t k = 0; k < members.size(); ++k)
    if (members[k].name.size() > kMaxNameLength) return Refusal{Refusal::Limit::name_length, k};
  if (members.size() > kMaxMembers) return Refusal{Refusal::Limit::member_count};
  // Summed in 64 bits: two members of 0x80000000 bytes make 4 GiB and are refused, where a 32-bit
  // sum would wrap to 0.
  std::uint64_t member_bytes = 0;
  for (const MemberToWrite& member : members) member_bytes += member.size;
  if (archive_size(members.size(), member_bytes) > kLargestArchive) return Refusal{Refusal::Limit::archive_size};
  return std::nullopt;
}

// The member's bytes from its source.
base::Status copy_member(const MemberToWrite& member, base::ByteSink& out) {
  if (const auto* stretch = std::get_if<FromArchive>(&member.from)) {
    stretch->archive->seek(stretch->offset);
    return copy_exactly(*stretch->archive, out, member.size);
  }
  if (const auto* opened = std::get_if<FromOpened>(&member.from)) {
    base::Result<std::unique_ptr<base::ByteSource>> source = opened->open();
    // An opening failure goes out without the shown name that a failed read gets below.
    if (!source) return source.error().as(base::Failure::cannot_read);
    base::Status copied = copy_exactly(**source, out, member.size);
    // Only a cannot_read error is told under the source's name; a sink's failure of another kind
    // passes through unchanged.
    if (!copied && copied.error().is(base::Failure::cannot_read)) return copied.error().within(opened->shown);
    return copied;
  }
  const std::string& bytes = std::get<FromBytes>(member.from).bytes;
  // Bytes beyond the member's size are left out. With size 4 and the bytes "ab", n is 2, and the
  // two bytes are written before the shortfall is reported.
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(member.size, bytes.size()));
  if (base::Status written = out.write(bytes.data(), n); !written) return written;
  return came_short(n, member.size);
}

}  // namespace

std::variant<Layout, Refusal> Layout::lay_out(std::vector<MemberToWrite> members) {
  if (std::optional<Refusal> refused = first_limit_passed(members)) return *refused;
  return arranged(std::move(members));
}

base::Result<Layout> Layout::plan(std::vector<MemberToWrite> members) {
  const std::optional<Refusal> refused = first_limit_passed(members);
  // The set is moved from only when nothing was refused, since the message for a long name still
  // reads it below.
  if (!refused) return arranged(std::move(members));
  switch (refused->limit) {
    case Refusal::Limit::name_length: break;
    case Refusal::Limit::member_count:
      return base::Error{"more than " + member_limit_words() + " files to pack", "", base::Failure::too_large};
    case Refusal::Limit::archive_size:
      return base::Error{std::string("the archive would pass ") + kLargestArchiveWords, "", base::Failure::too_large};
  }
  return base::Error{"file name \"" + members[refused->member].name + "\" is longer than " + name_limit_words(), "",
                     base::Failure::not_a_name};
}

// The members must already have passed first_limit_passed: the narrowing casts and the
// dereferenced encode_entry result are not checked here.
Layout Layout::arranged(std::vector<MemberToWrite> members) {
  Layout layout;
  layout.members_ = std::move(members);
  // Members of the same name are all kept, in the order given.
  std::stable_sort(layout.members_.begin(), layout.members_.end(),
                   [](const MemberToWrite& a, const MemberToWrite& b) { return a.name < b.name; });
  // Every name, size and offset fits its field.
  const std::uint32_t count = std::uint32_t(layout.members_.size());
  std::vector<std::uint8_t>& block = layout.directory_;
  block.resize(entry_position(count));
  put_u16(block.data(), std::uint16_t(count));
  // The first member's bytes start where one more entry would stand, right behind the directory:
  // at 2 + 27 = 29 for a single member.
  std::uint32_t offset = entry_position(count);
  for (std::uint32_t k = 0; k < count; ++k) {
    const MemberToWrite& member = layout.members_[k];
    const std::uint32_t size = std::uint32_t(member.size);
    const EntryBytes bytes =
        *encode_entry({.kind = kWrittenKind, .size = size, .alt_size = size, .name = member.name, .offset = offset});
    std::memcpy(&block[entry_position(k)], bytes.data(), kEntrySize);
    offset += size;
  }
  return layout;
}

base::Status Layout::write(base::ByteSink& out) const {
  if (base::Status written = out.write(directory_.data(), directory_.size()); !written) return written;
  for (const MemberToWrite& member : members_)
    if (base::Status copied = copy_member(member, out); !copied) return copied;
  return {};
}

base::Status copy_exactly(base::ByteSource& from, base::ByteSink& to, std::uint64_t size) {
  base::Result<std::uint64_t> copied = to.copy_from(from, size);
  if (!copied) return copied.error();
  // A source that merely ends gives a smaller count rather than an error, so the count is compared
  // here.
  return came_short(*copied, size);
}

}  // namespace archive
