#include "arcsplice/merge_copy.h"

#include "archive/writer.h"
#include "arcsplice/member_copy.h"
#include "host/interruption.h"

namespace arcsplice {

namespace {

// A member's bytes read from its archive and dropped, as taking the
// archive apart reads a member whose file a later one replaces.
base::Status read_through(const MergeInput& step, const PlannedMember& member) {
  step.archive->seek(member.entry.offset);
  return read_member(*step.archive, member.entry.size);
}

// The failure of the first member, in the inputs' order, whose bytes
// cannot be read; none when every member reads. Only asked once a read
// has failed, so the merge is told the failure that taking the archives
// apart one after the other would have met first.
std::optional<base::Error> first_unreadable(const std::vector<MergeInput>& order, const MergePlan& plan) {
  for (const PlannedMember& member : plan.members) {
    const MergeInput& step = order[member.input];
    if (base::Status read = read_through(step, member); !read)
      return failed_in(step.shown, read.error().as(base::Failure::cannot_read));
  }
  return std::nullopt;
}

}  // namespace

base::Status write_merged(const std::vector<MergeInput>& order, const MergePlan& plan, host::WriteTarget destination) {
  // Archives without members leave nothing to write.
  if (plan.layout.members().empty()) return {};
  const std::string shown = destination.shown;
  host::ReplacementFile out;
  if (base::Status begun = out.begin(std::move(destination)); !begun) return failed_in(shown, begun.error());

  // The kept members in the archive's order, each straight after the one
  // before; then the replaced ones, read and dropped.
  base::Status written = plan.layout.write(out);
  bool unreadable = !written && !out.has_failed();
  for (std::size_t k = 0; k < plan.members.size() && written; ++k) {
    const PlannedMember& member = plan.members[k];
    if (!member.replaced) continue;
    written = read_through(order[member.input], member);
    unreadable = !written;
  }
  if (unreadable && !host::interrupted())
    if (std::optional<base::Error> first = first_unreadable(order, plan)) return *first;
  if (!written) return failed_in(shown, written.error().as(base::Failure::cannot_write));
  for (const MergeInput& step : order) step.archive->close();
  if (base::Status committed = out.commit(); !committed)
    return failed_in(shown, committed.error().as(base::Failure::cannot_write));
  return {};
}

}  // namespace arcsplice
