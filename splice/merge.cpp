#include "splice/merge.h"

#include <string_view>
#include <vector>

#include "splice/archive_survey.h"
#include "splice/merge_pipeline.h"

namespace splice {

namespace {

host::Error failed(std::string_view archive, const host::Error& error) { return failed_in(archive, error); }

}  // namespace

host::Status merge_archives(const MergeRequest& request, host::WorkFolder& temp_folder) {
  const bool destination_present = host::exists(request.destination_archive);
  // Both directories are read before anything is unpacked.
  if (destination_present)
    if (host::Status surveyed = survey_archive(request.destination_archive); !surveyed)
      return failed(request.destination_archive, surveyed.error());
  if (host::Status surveyed = survey_archive(request.source_archive); !surveyed)
    return failed(request.source_archive, surveyed.error());

  std::vector<Unpacking> order;
  const bool renaming = request.source_track && request.destination_track;
  if (renaming) order.push_back({request.source_archive, request.source_track, request.destination_track});
  if (destination_present) order.push_back({request.destination_archive, std::nullopt, std::nullopt});
  if (!renaming) order.push_back({request.source_archive, std::nullopt, std::nullopt});

  return unpack_and_pack(order, request.destination_archive, temp_folder);
}

}  // namespace splice
