#include "splice/merge.h"

#include <string_view>

#include "host/interruption.h"
#include "host/path.h"
#include "splice/merge_plan.h"
#include "splice/pack.h"
#include "splice/unpack.h"

namespace splice {

namespace {

host::Error failed(std::string_view archive, const host::Error& error) {
  return error.within(host::host_path(archive));
}

}  // namespace

host::Status merge_archives(const MergeRequest& request, host::WorkFolder& temp_folder) {
  if (host::is_dangling_link(request.destination_archive))
    return host::Error{"it is a link to a file that does not exist", ""}.within(
        host::host_path(request.destination_archive));
  const bool destination_present = host::exists(request.destination_archive);
  // Both directories are read, and the merged archive checked, before
  // anything is unpacked.
  if (host::Result<MergePlan> plan = plan_merge(request, destination_present); !plan) return plan.error();

  for (const Unpacking& step : unpacking_order(request, destination_present)) {
    if (host::interrupted()) return host::interruption_error();
    host::Result<std::int16_t> unpacked =
        unpack_archive(step.archive, temp_folder, std::nullopt, step.source_track, step.destination_track);
    if (!unpacked) return failed(step.archive, unpacked.error());
  }
  // Two archives without members leave nothing to pack, and nothing to change.
  if (host::Result<std::int16_t> packed = pack_folder(request.destination_archive, temp_folder, std::nullopt); !packed)
    return failed(request.destination_archive, packed.error());
  return {};
}

}  // namespace splice
