// Arcsplice: merges one track archive of the game into another.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "host/console.h"
#include "host/interruption.h"
#include "host/path.h"
#include "arcsplice/merge.h"

namespace {

constexpr const char* kProgram = "arcsplice";

void print_usage() {
  host::print(
      "Arcsplice - merges one track archive of the game into another\n"
      "Copyright (c) 2026 the Arcsplice authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n"
      "Arcsplice args : <SrcDATName> <DstDATName> [SrcTrkName] [DstTrkName]\n");
}

void print_merge_help() {
  host::print(
      "\n"
      "Merges the members of SrcDATName into DstDATName, whose members of the same\n"
      "name are replaced. With SrcTrkName and DstTrkName, the source's members named\n"
      "SrcTrkName.* come out as DstTrkName.*, and the destination's own members win.\n"
      "A DstDATName that does not exist is created: this copies a track under a new\n"
      "name. The members are copied straight from both archives; a folder dirN is\n"
      "made under TMP, or else beside DstDATName, and removed again. DstDATName is\n"
      "replaced only once the merged archive is complete.\n");
}

// Ends a merge that did not complete: by the interruption that stopped it,
// else with kProblems and the reason.
int abandon(const base::Error& why) {
  host::end_if_interrupted();
  host::tell_error(kProgram, why.message());
  return cli::kProblems;
}

// What a completed merge did that its one line of output does not show.
void tell_outcome(const arcsplice::MergeRequest& request, const arcsplice::MergeOutcome& outcome) {
  const std::string source = host::host_path(request.source_archive);
  if (request.source_track && !outcome.renamed)
    host::tell_error(kProgram, "no member of " + source + " is named after track " + *request.source_track +
                                   "; nothing was renamed");
  if (!outcome.written)
    host::tell_error(kProgram, "neither archive holds a member; " + host::host_path(request.destination_archive) +
                                   " was not written");
}

// The words a merge leaves unused, said before it starts: track names
// count only as a pair, so a third word, or a fifth and more, rename
// nothing.
void tell_unused(const std::vector<std::string>& unused) {
  std::string quoted;
  for (const std::string& word : unused) quoted += (quoted.empty() ? "'" : " '") + word + "'";
  host::tell_error(kProgram, "not used: " + quoted + "; track names count only as a pair, so nothing is renamed");
}

int run(const std::vector<std::string>& arguments) {
  // A word of a dash and more is an option, and refused, as with the other
  // programs; after "--" it is a name.
  const cli::CommandLine line = cli::read_command_line(arguments, {.short_options = true});
  const auto print_help = [] {
    print_usage();
    print_merge_help();
  };
  if (std::optional<int> status = cli::answer(line, kProgram, "Arcsplice", print_help)) return *status;
  const std::vector<std::string>& args = line.words;
  // One word or none: the user asks how to call it.
  if (args.size() < 2) {
    print_usage();
    return cli::answered(kProgram, "the usage text");
  }
  arcsplice::MergeRequest request{args[0], args[1], std::nullopt, std::nullopt};
  if (args.size() == 4) {
    request.source_track = args[2];
    request.destination_track = args[3];
  } else if (args.size() > 2) {
    tell_unused({args.begin() + 2, args.end()});
  }

  const base::Result<arcsplice::MergeOutcome> merged =
      arcsplice::merge(request, [](const host::TemporaryFolder& folder) { host::print("%s", folder.path().c_str()); });
  if (!merged) return abandon(merged.error());
  host::end_if_interrupted();
  tell_outcome(request, *merged);
  // The merge is complete whatever becomes of its one line of output.
  if (base::Status flushed = host::flush_standard_output(); !flushed)
    host::tell_error(kProgram, std::string("the temporary folder's name could not be shown: ") + host::kOutputNotWritten);
  return cli::kDone;
}

}  // namespace

int main(int argc, char** argv) { return host::run_program(kProgram, {.status_on_exception = cli::kProblems}, argc, argv, run); }
