#include "arcsplice/merge.h"

#include "host/files.h"
#include "host/path.h"
#include "arcsplice/merge_copy.h"
#include "arcsplice/merge_plan.h"
#include "arcsplice/temp_folder.h"

namespace arcsplice {

base::Result<MergeOutcome> merge(const MergeRequest& request,
                                 const std::function<void(const host::TemporaryFolder&)>& made) {
  base::Result<host::Location> destination = host::locate(request.destination_archive);
  if (!destination) {
    const std::string folder = host::split_last(host::host_path(request.destination_archive)).folder;
    if (destination.error().is(base::Failure::missing) || destination.error().is(base::Failure::not_a_folder))
      return base::Error{"the destination's folder does not exist", ""}.within(folder);
    return destination.error().within(folder);
  }
  // A name no file may have is refused before anything is made or read.
  if (base::Status usable = host::check_name_to_write(destination->name); !usable)
    return failed_in(destination->shown, usable.error());
  base::Result<host::TemporaryFolder> temp_folder = make_temp_folder(*destination);
  if (!temp_folder) return temp_folder.error();
  made(*temp_folder);
  return merge_archives(request, std::move(destination.value()));
}

base::Result<MergeOutcome> merge_archives(const MergeRequest& request, host::Location destination) {
  const std::string shown = destination.shown;
  // The destination as it is now, opened to be read and rewritten when it
  // is there; else a new file takes its name.
  std::optional<host::Rewrite> existing;
  if (destination.seen.kind != host::Kind::missing) {
    base::Result<host::Rewrite> opened = host::open_for_rewrite(std::move(destination));
    if (!opened) return failed_in(shown, opened.error().as(base::Failure::cannot_open));
    existing.emplace(std::move(opened.value()));
  }
  // The location is still the caller's only where nothing was opened.
  base::Result<host::WriteTarget> target =
      existing ? existing->target() : host::target_for_writing(std::move(destination));
  if (!target) return failed_in(shown, target.error());

  host::InputFile source;
  if (base::Status opened = source.open(request.source_archive); !opened)
    return failed_in(host::host_path(request.source_archive), opened.error().as(base::Failure::cannot_open));

  const std::vector<MergeInput> order = input_order(request, source, existing ? &existing->file() : nullptr);
  // Both directories are read, and the merged archive checked, before
  // anything is written.
  base::Result<MergePlan> plan = plan_merge(order, shown);
  if (!plan) return plan.error();
  if (base::Status done = write_merged(order, *plan, std::move(target.value())); !done) return done.error();
  return MergeOutcome{plan->renamed, !plan->layout.members().empty()};
}

}  // namespace arcsplice
