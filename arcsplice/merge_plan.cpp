#include "arcsplice/merge_plan.h"

#include <algorithm>

#include "archive/names.h"
#include "archive/track_rename.h"
#include "dos/folded_names.h"
#include "dos/names.h"
#include "host/files.h"
#include "host/interruption.h"
#include "host/path.h"

namespace arcsplice {

std::vector<MergeInput> input_order(const MergeRequest& request, host::InputFile& source,
                                       host::InputFile* destination) {
  std::vector<MergeInput> order;
  const bool renaming = request.source_track && request.destination_track;
  const std::string shown_source = host::host_path(request.source_archive);
  if (renaming) order.push_back({&source, shown_source, request.source_track, request.destination_track});
  if (destination)
    order.push_back({destination, host::host_path(request.destination_archive), std::nullopt, std::nullopt});
  if (!renaming) order.push_back({&source, shown_source, std::nullopt, std::nullopt});
  return order;
}

namespace {

// Where a member's name came from, to blame it on: the track names typed
// when renaming made it, else the archive that stores it.
std::string origin_of(const MergeInput& step, const PlannedMember& member) {
  if (member.output_name == dos::to_lower_ascii(member.entry.name)) return step.shown;
  return "track names " + std::string(*step.source_track) + " " + std::string(*step.destination_track);
}

// Reads the inputs' directories in turn, every member checked to lie
// wholly inside its archive and its name as a file name, each archive's
// claims added up.
// Sets plan.renamed where a member is named after the track renamed.
base::Status list_members(const std::vector<MergeInput>& order, MergePlan& plan) {
  for (std::size_t k = 0; k < order.size(); ++k) {
    const MergeInput& step = order[k];
    host::InputFile& file = *step.archive;
    std::uint64_t claimed = 0;
    std::string blamed;
    const archive::TrackRename rename(step.source_track, step.destination_track);
    base::Status walked = archive::walk_members(file, [&](const archive::ArchiveEntry& entry) -> base::Status {
      if (host::interrupted()) return host::interruption_error();
      if (base::Status inside = archive::check_inside(entry, file.size()); !inside) return inside;
      const std::string lowered = dos::to_lower_ascii(entry.name);
      PlannedMember member{.input = k, .entry = entry, .output_name = rename.output_name(lowered)};
      blamed = origin_of(step, member);
      if (base::Status checked = archive::check_file_name(member.output_name); !checked) return checked;
      claimed += entry.size;
      plan.renamed = plan.renamed || rename.renames(lowered);
      plan.members.push_back(std::move(member));
      return {};
    });
    if (!walked)
      return walked.error().is(base::Failure::not_a_name) ? walked.error().within(blamed)
                                                          : failed_in(step.shown, walked.error());
    // Members that share their bytes may claim gigabytes of a small
    // archive: refused before they fill the disk, even where a later
    // member replaces them.
    if (claimed > archive::kLargestArchive)
      return failed_in(step.shown,
                       {std::string("its members add up to more than ") + archive::kLargestArchiveWords, ""});
  }
  return {};
}

}  // namespace

base::Result<MergePlan> plan_merge(const std::vector<MergeInput>& order, const std::string& shown_destination) {
  MergePlan plan;
  if (base::Status listed = list_members(order, plan); !listed) return listed.error();
  // A file takes the last member written under its name, in any case:
  // each member replaces the one before it.
  dos::FoldedNames<std::size_t> last_of;
  for (std::size_t k = 0; k < plan.members.size(); ++k)
    if (const std::optional<std::size_t> earlier = last_of.replace(plan.members[k].output_name, k))
      plan.members[*earlier].replaced = true;
  // Names that fold alike were one file, so the upper-cased names of the
  // members that stay are unique.
  std::vector<archive::MemberToWrite> kept;
  std::vector<std::size_t> kept_members;
  for (std::size_t k = 0; k < plan.members.size(); ++k) {
    const PlannedMember& member = plan.members[k];
    if (member.replaced) continue;
    kept.push_back({dos::to_upper_ascii(member.output_name), member.entry.size,
                    archive::FromArchive{order[member.input].archive, member.entry.offset}});
    kept_members.push_back(k);
  }
  std::variant<archive::Layout, archive::Refusal> laid_out = archive::Layout::lay_out(std::move(kept));
  if (archive::Layout* layout = std::get_if<archive::Layout>(&laid_out)) {
    plan.layout = std::move(*layout);
    return plan;
  }
  const archive::Refusal refusal = std::get<archive::Refusal>(laid_out);
  using Limit = archive::Refusal::Limit;
  if (refusal.limit == Limit::member_count)
    return base::Error{"the merged archive would hold more than " + archive::member_limit_words() + " members", ""}
        .within(shown_destination);
  if (refusal.limit == Limit::archive_size)
    return base::Error{std::string("the merged archive would pass ") + archive::kLargestArchiveWords, ""}.within(
        shown_destination);
  const PlannedMember& member = plan.members[kept_members[refusal.member]];
  return base::Error{"member name \"" + dos::to_upper_ascii(member.output_name) + "\" is longer than " +
                         archive::name_limit_words(),
                     ""}
      .within(origin_of(order[member.input], member));
}

base::Error failed_in(std::string_view shown_archive, const base::Error& error) {
  return error.within(std::string(shown_archive));
}

}  // namespace arcsplice
