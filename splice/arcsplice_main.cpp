// Arcsplice: merges one track archive of the game into another.
#include <cstdio>
#include <string>
#include <vector>

#include "about/standard_options.h"
#include "host/path.h"
#include "host/process.h"
#include "splice/merge.h"
#include "splice/temp_folder.h"
#include "version.h"

namespace {

void print_usage() {
  std::printf(
      "Arcsplice - merges one track archive of the game into another\n"
      "Copyright (c) 2026 the Arcsplice authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n"
      "Arcsplice args : <SrcDATName> <DstDATName> [SrcTrkName] [DstTrkName]\n");
}

// Printed after print_usage, which it continues: it opens with an empty line and relies on the
// argument names given there.
void print_merge_help() {
  std::printf(
      "\n"
      "Merges the members of SrcDATName into DstDATName, whose members of the same\n"
      "name are replaced. With SrcTrkName and DstTrkName, the source's members named\n"
      "SrcTrkName.* come out as DstTrkName.*, and the destination's own members win.\n"
      "A DstDATName that does not exist is created: this copies a track under a new\n"
      "name. The members pass through a folder dirN made under TMP, or else beside\n"
      "DstDATName, which is replaced only once the merged archive is complete.\n");
}

// Returns the exit status, so that main can tell the reason and leave in one statement. Flushing
// stdout first keeps the folder name printed there ahead of the message.
int abandon(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "arcsplice: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  host::start_process();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && about::is_version_request(args[0])) {
    std::printf("Arcsplice %s\n", about::kVersion);
    return 0;
  }
  // Too few arguments count as a request for the usage, not as a failure, so the status is 0. The
  // longer text is added just for an explicit help request.
  if (args.size() < 2) {
    print_usage();
    if (args.size() == 1 && about::is_help_request(args[0])) print_merge_help();
    return 0;
  }
  splice::MergeRequest request{args[0], args[1], std::nullopt, std::nullopt};
  // Track names count only as a pair; a third or a fifth argument is ignored.
  if (args.size() == 4) {
    request.source_track = args[2];
    request.destination_track = args[3];
  }

  // Filled in by make_temp_folder when it returns no folder. Nothing has been merged by then, and
  // there is no folder to remove.
  std::string error;
  std::optional<std::string> temp_folder = splice::make_temp_folder(request.destination_archive, error);
  if (!temp_folder) return abandon(error);
  std::fputs(host::native_path(*temp_folder).c_str(), stdout);
  // The outcome is kept until the folder is gone: returning straight from a failed merge would
  // leave the unpacked members on disk.
  std::optional<std::string> failure = splice::merge_archives(request, *temp_folder);
  splice::remove_temp_folder(*temp_folder);
  return failure ? abandon(*failure) : 0;
}
