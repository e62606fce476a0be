#include "splice/merge.h"

#include <vector>

#include "host/folders.h"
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

std::string failed(std::string_view archive, std::string_view reason) {
  return host::native_path(archive) + ": " + std::string(reason);
}

}  // namespace

std::optional<std::string> merge_archives(const MergeRequest& request, std::string_view temp_folder) {
  const bool destination_present = host::exists(request.destination_archive);
  // Both directories are read before anything is unpacked.
  if (destination_present)
    if (std::optional<std::string> reason = survey_archive(request.destination_archive))
      return failed(request.destination_archive, *reason);
  if (std::optional<std::string> reason = survey_archive(request.source_archive))
    return failed(request.source_archive, *reason);

  std::vector<Unpacking> order;
  const bool renaming = request.source_track && request.destination_track;
  if (renaming) order.push_back({request.source_archive, request.source_track, request.destination_track});
  if (destination_present) order.push_back({request.destination_archive, std::nullopt, std::nullopt});
  if (!renaming) order.push_back({request.source_archive, std::nullopt, std::nullopt});

  std::string reason;
  for (const Unpacking& step : order)
    if (unpack_archive(step.archive, temp_folder, std::nullopt, step.source_track, step.destination_track, &reason) < 0)
      return failed(step.archive, reason);
  // Two archives without members leave nothing to pack, and nothing to change.
  if (pack_folder(request.destination_archive, temp_folder, std::nullopt, &reason) < 0)
    return failed(request.destination_archive, reason);
  return std::nullopt;
}

}  // namespace splice
