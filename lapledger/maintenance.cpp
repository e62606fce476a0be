/*
 * Matches the lower-cased command word together with its argument count, passes the work to the
 * blanking functions and turns their answer into an exit status, or into nothing for arguments it
 * does not claim.
 */
#include "lapledger/maintenance.h"

#include <cstdio>

#include "cli/exit_status.h"
#include "host/console.h"
#include "dos/names.h"
#include "lapledger/blanking.h"

namespace lapledger {

std::optional<int> run_maintenance_command(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) return std::nullopt;
  const std::string command = dos::to_lower_ascii(args[0]);
  bool tracks_found = true;
  if (command == "blankall" && args.size() == 1) {
    tracks_found = blankall();
  } else if (command == "blanko" && args.size() == 2) {
    tracks_found = blank_track_records(args[1]);
  } else if (command == "blanko") {
    // Without a track folder name there is nothing to blank; say how.
    host::tell("usage: lapledger blanko NAME   (NAME: a track folder under tracks)");
  } else {
    // "blankall" with a second argument ends up here too, unclaimed, unlike "blanko" without one.
    return std::nullopt;
  }
  std::fflush(stdout);
  return tracks_found ? cli::kProblems : cli::kCannotRun;
}

}  // namespace lapledger
