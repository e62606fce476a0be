#include "splice/merge_plan.h"

#include <algorithm>
#include <unordered_map>

#include "host/files.h"
#include "host/names.h"
#include "host/path.h"
#include "splice/member_name.h"
#include "splice/unpack.h"

namespace splice {

namespace {

// Reads the unpackings' directories in turn until one would stop.
std::optional<host::Error> list_members(const std::vector<Unpacking>& order, std::vector<PlannedMember>& members) {
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Unpacking& step = order[k];
    host::InputFile archive;
    if (host::Status opened = archive.open(step.archive); !opened)
      return failed_in(step.archive, opened.error().with_code(kArchiveUnopenable));
    host::Status walked = walk_members(archive, std::nullopt, TrackRename(step.source_track, step.destination_track),
                                       [&](const archive::ArchiveEntry& entry, const std::string& output_name) {
                                         members.push_back({k, entry, output_name, false});
                                         return host::Status();
                                       });
    if (!walked) return failed_in(step.archive, walked.error());
  }
  return std::nullopt;
}

}  // namespace

MergePlan plan_merge(const std::vector<Unpacking>& order) {
  MergePlan plan;
  plan.stop = list_members(order, plan.members);
  // A file takes the last member written under its name, in any case.
  std::unordered_map<std::string, std::size_t> last_of;
  for (std::size_t k = 0; k < plan.members.size(); ++k) {
    auto [last, first_time] = last_of.try_emplace(host::to_lower_ascii(plan.members[k].output_name), k);
    if (!first_time) {
      plan.members[last->second].replaced = true;
      last->second = k;
    }
  }
  // Names that fold alike were one file, so the upper-cased names of the
  // members that stay are unique; they sort as the packing's listing does.
  std::vector<std::pair<host::FileListing, std::size_t>> kept;
  for (std::size_t k = 0; k < plan.members.size(); ++k)
    if (const PlannedMember& member = plan.members[k]; !member.replaced)
      kept.push_back({{host::to_upper_ascii(member.output_name), member.entry.size}, k});
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first.name < b.first.name; });
  for (auto& [listing, k] : kept) {
    plan.packed.push_back(std::move(listing));
    plan.packed_members.push_back(k);
  }
  return plan;
}

host::Error failed_in(std::string_view archive, const host::Error& error) {
  return error.within(host::host_path(archive));
}

}  // namespace splice
