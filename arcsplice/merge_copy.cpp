#include "arcsplice/merge_copy.h"

#include "host/interruption.h"
#include "arcsplice/member_copy.h"
#include "arcsplice/pack.h"
#include "arcsplice/unpack.h"

namespace arcsplice {

namespace {

// A member's bytes read from its archive: copied into the new archive, or
// only read when another member replaces it.
base::Status take_member(const Unpacking& step, const PlannedMember& member, host::ReplacementFile* out) {
  step.archive->seek(member.entry.offset);
  base::Status done = out ? copy_member(*step.archive, *out, member.entry.size)
                          : read_member(*step.archive, member.entry.size);
  return done;
}

// The failure of the first member, in the unpackings' order, whose bytes
// cannot be read; none when every member reads. Only asked once a read
// has failed, so the merge is told the failure one unpacking after the
// other would have met first.
std::optional<base::Error> first_unreadable(const std::vector<Unpacking>& order, const MergePlan& plan) {
  for (const PlannedMember& member : plan.members) {
    const Unpacking& step = order[member.unpacking];
    if (base::Status read = take_member(step, member, nullptr); !read)
      return failed_in(step.shown, read.error().as(base::Failure::cannot_read));
  }
  return std::nullopt;
}

}  // namespace

base::Status write_merged(const std::vector<Unpacking>& order, const MergePlan& plan, host::WriteTarget destination) {
  // Archives without members leave nothing to pack.
  if (plan.packed.empty()) return {};
  const std::string shown = destination.shown;
  base::Result<std::vector<std::uint8_t>> directory = packed_directory(plan.packed);
  if (!directory) return failed_in(shown, directory.error());
  host::ReplacementFile out;
  if (base::Status begun = begin_archive(out, std::move(destination), *directory); !begun)
    return failed_in(shown, begun.error());

  // The kept members in the packing's order, each straight after the one
  // before; then the replaced ones, read and dropped.
  bool unreadable = false;
  base::Status written;
  for (std::size_t k = 0; k < plan.packed.size() && written; ++k) {
    const PlannedMember& member = plan.members[plan.packed_members[k]];
    written = take_member(order[member.unpacking], member, &out);
    unreadable = !written && !out.has_failed();
  }
  for (std::size_t k = 0; k < plan.members.size() && written; ++k) {
    const PlannedMember& member = plan.members[k];
    if (!member.replaced) continue;
    written = take_member(order[member.unpacking], member, nullptr);
    unreadable = !written;
  }
  if (unreadable && !host::interrupted())
    if (std::optional<base::Error> first = first_unreadable(order, plan)) return *first;
  if (!written) return failed_in(shown, written.error().as(base::Failure::cannot_write));
  for (const Unpacking& step : order) step.archive->close();
  if (base::Status committed = commit_archive(out); !committed) return failed_in(shown, committed.error());
  return {};
}

}  // namespace arcsplice
