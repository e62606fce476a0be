#include "splice/merge_plan.h"

#include <map>

#include "archive/archive_format.h"
#include "host/files.h"
#include "host/names.h"
#include "host/path.h"
#include "host/safe_names.h"
#include "splice/member_name.h"

namespace splice {

std::vector<Unpacking> unpacking_order(const MergeRequest& request, bool destination_present) {
  std::vector<Unpacking> order;
  const bool renaming = request.source_track && request.destination_track;
  if (renaming) order.push_back({request.source_archive, request.source_track, request.destination_track});
  if (destination_present) order.push_back({request.destination_archive, std::nullopt, std::nullopt});
  if (!renaming) order.push_back({request.source_archive, std::nullopt, std::nullopt});
  return order;
}

namespace {

// The member name refused, told as the user should read it.
std::string refused_name(const std::string& name, const char* why) { return "member name \"" + name + "\" " + why; }

}  // namespace

host::Result<MergePlan> plan_merge(const MergeRequest& request, bool destination_present) {
  // Folded name -> size: a later unpacking replaces a file of that name.
  std::map<std::string, std::uint32_t> members;
  for (const Unpacking& step : unpacking_order(request, destination_present)) {
    const std::string shown_archive = host::host_path(step.archive);
    const TrackRename rename(step.source_track, step.destination_track);
    const std::string track_names =
        step.source_track ? "track names " + std::string(*step.source_track) + " " + std::string(*step.destination_track)
                          : "";
    host::InputFile archive;
    if (host::Status opened = archive.open(step.archive); !opened) return opened.error().within(shown_archive);
    std::uint64_t claimed = 0;
    std::string blamed = shown_archive;
    host::Status read = archive::read_directory(archive, {}, [&](const archive::ArchiveEntry& entry) -> host::Status {
      const std::string name = host::to_lower_ascii(entry.name);
      const std::string output_name = rename.output_name(name);
      // Blamed on the archive unless renaming made the name.
      if (output_name != name) blamed = track_names;
      if (!host::is_safe_file_name(output_name)) return host::Error{refused_name(output_name, "cannot be a file"), ""};
      const std::string packed_name = host::to_upper_ascii(output_name);
      if (packed_name.size() > archive::kMaxNameLength)
        return host::Error{refused_name(packed_name, "is longer than 12 characters"), ""};
      blamed = shown_archive;
      claimed += entry.size;
      members[host::to_lower_ascii(output_name)] = entry.size;
      return {};
    });
    if (!read) return read.error().within(blamed);
    if (claimed > archive::kLargestArchive)
      return host::Error{"its members add up to more than 4 GiB - 1 bytes", ""}.within(shown_archive);
  }
  std::uint64_t member_bytes = 0;
  for (const auto& [name, size] : members) member_bytes += size;
  MergePlan plan{members.size(), archive::archive_size(members.size(), member_bytes)};
  if (plan.members > archive::kMaxMembers)
    return host::Error{"the merged archive would hold more than 2427 members", ""}.within(
        host::host_path(request.destination_archive));
  if (plan.archive_bytes > archive::kLargestArchive)
    return host::Error{"the merged archive would pass 4 GiB - 1 bytes", ""}.within(
        host::host_path(request.destination_archive));
  return plan;
}

}  // namespace splice
