#include "splice/merge.h"

#include <string_view>
#include <vector>

#include "host/interruption.h"
#include "host/path.h"
#include "splice/archive_survey.h"
#include "splice/pack.h"
#include "splice/unpack.h"

namespace splice {

namespace {

struct Unpacking {
  const std::string& archive;
  std::optional<std::string_view> source_track;
  std::optional<std::string_view> destination_track;
};

host::Error failed(std::string_view archive, const host::Error& error) {
  return error.within(host::host_path(archive));
}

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

  for (const Unpacking& step : order) {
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
