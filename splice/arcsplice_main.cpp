// Arcsplice: merges one track archive of the game into another.
#include <cstdio>
#include <string>
#include <vector>

#include "host/path.h"
#include "host/process.h"
#include "splice/merge.h"
#include "splice/temp_folder.h"

namespace {

void print_usage() {
  std::printf(
      "Arcsplice - merges one track archive of the game into another\n"
      "Copyright (c) 2026 the Arcsplice authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n"
      "Arcsplice args : <SrcDATName> <DstDATName> [SrcTrkName] [DstTrkName]\n");
}

int abandon(const std::string& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "arcsplice: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  host::start_process();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) {
    print_usage();
    return 0;
  }
  splice::MergeRequest request{args[0], args[1], std::nullopt, std::nullopt};
  // Track names count only as a pair; a third or a fifth argument is ignored.
  if (args.size() == 4) {
    request.source_track = args[2];
    request.destination_track = args[3];
  }

  std::string error;
  std::optional<std::string> temp_folder = splice::make_temp_folder(request.destination_archive, error);
  if (!temp_folder) return abandon(error);
  std::fputs(host::native_path(*temp_folder).c_str(), stdout);
  std::optional<std::string> failure = splice::merge_archives(request, *temp_folder);
  splice::remove_temp_folder(*temp_folder);
  return failure ? abandon(*failure) : 0;
}
