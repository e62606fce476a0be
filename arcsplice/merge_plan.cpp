#include "arcsplice/merge_plan.h"

#include <algorithm>
#include <unordered_map>

#include "host/files.h"
#include "dos/names.h"
#include "host/path.h"
#include "arcsplice/member_name.h"
#include "arcsplice/unpack.h"

namespace arcsplice {

std::vector<Unpacking> unpacking_order(const MergeRequest& request, host::InputFile& source,
                                       host::InputFile* destination) {
  std::vector<Unpacking> order;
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
std::string origin_of(const Unpacking& step, const PlannedMember& member) {
  if (member.output_name == dos::to_lower_ascii(member.entry.name)) return step.shown;
  return "track names " + std::string(*step.source_track) + " " + std::string(*step.destination_track);
}

// Reads the unpackings' directories in turn, every member's name checked
// as its unpacking checks it, each archive's claims added up.
// Sets plan.renamed where a member is named after the track renamed.
base::Status list_members(const std::vector<Unpacking>& order, MergePlan& plan) {
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Unpacking& step = order[k];
    host::InputFile& archive = *step.archive;
    std::uint64_t claimed = 0;
    std::string blamed;
    const TrackRename rename(step.source_track, step.destination_track);
    base::Status walked = walk_members(archive, std::nullopt, rename,
                                       [&](const archive::ArchiveEntry& entry, const std::string& output_name) {
                                         PlannedMember member{k, entry, output_name, false};
                                         blamed = origin_of(step, member);
                                         if (base::Status checked = check_output_name(output_name); !checked)
                                           return checked;
                                         claimed += entry.size;
                                         plan.renamed = plan.renamed || rename.renames(dos::to_lower_ascii(entry.name));
                                         plan.members.push_back(std::move(member));
                                         return base::Status();
                                       });
    if (!walked) return walked.error().is(base::Failure::not_a_name) ? walked.error().within(blamed)
                                                                  : failed_in(step.shown, walked.error());
    // An archive of a few bytes that claims gigabytes would fill the disk
    // with 0xFF padding, even where a later member replaces them.
    if (claimed > archive::kLargestArchive)
      return failed_in(step.shown, {"its members add up to more than 4 GiB - 1 bytes", ""});
  }
  return {};
}

}  // namespace

base::Result<MergePlan> plan_merge(const std::vector<Unpacking>& order, const std::string& shown_destination) {
  MergePlan plan;
  if (base::Status listed = list_members(order, plan); !listed) return listed.error();
  // A file takes the last member written under its name, in any case.
  std::unordered_map<std::string, std::size_t> last_of;
  for (std::size_t k = 0; k < plan.members.size(); ++k) {
    auto [last, first_time] = last_of.try_emplace(dos::to_lower_ascii(plan.members[k].output_name), k);
    if (!first_time) {
      plan.members[last->second].replaced = true;
      last->second = k;
    }
  }
  // Names that fold alike were one file, so the upper-cased names of the
  // members that stay are unique; they sort as the packing's listing does.
  std::vector<std::pair<host::FileListing, std::size_t>> kept;
  std::uint64_t member_bytes = 0;
  for (std::size_t k = 0; k < plan.members.size(); ++k) {
    const PlannedMember& member = plan.members[k];
    if (member.replaced) continue;
    const std::string packed_name = dos::to_upper_ascii(member.output_name);
    if (packed_name.size() > archive::kMaxNameLength)
      return base::Error{"member name \"" + packed_name + "\" is longer than 12 characters", ""}.within(
          origin_of(order[member.unpacking], member));
    kept.push_back({{packed_name, member.entry.size}, k});
    member_bytes += member.entry.size;
  }
  const std::string& destination = shown_destination;
  if (kept.size() > archive::kMaxMembers)
    return base::Error{"the merged archive would hold more than 2427 members", ""}.within(destination);
  if (archive::archive_size(kept.size(), member_bytes) > archive::kLargestArchive)
    return base::Error{"the merged archive would pass 4 GiB - 1 bytes", ""}.within(destination);
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  for (auto& [listing, k] : kept) {
    plan.packed.push_back(std::move(listing));
    plan.packed_members.push_back(k);
  }
  return plan;
}

base::Error failed_in(std::string_view shown_archive, const base::Error& error) {
  return error.within(std::string(shown_archive));
}

}  // namespace arcsplice
