#include "splice/merge.h"

#include "host/path.h"
#include "splice/merge_pipeline.h"
#include "splice/merge_plan.h"

namespace splice {

host::Status merge_archives(const MergeRequest& request, host::WorkFolder& temp_folder) {
  if (host::is_dangling_link(request.destination_archive))
    return failed_in(request.destination_archive, {"it is a link to a file that does not exist", ""});
  const std::vector<Unpacking> order = unpacking_order(request, host::exists(request.destination_archive));
  // Both directories are read, and the merged archive checked, before
  // anything is written.
  host::Result<MergePlan> plan = plan_merge(request, order);
  if (!plan) return plan.error();
  return unpack_and_pack(order, *plan, request.destination_archive, temp_folder);
}

}  // namespace splice
