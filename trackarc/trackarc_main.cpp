// Trackarc: looks inside the game's track archives, takes them apart and
// builds them.
#include "host/console.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

int main(int argc, char** argv) {
  // A reader that stops early (head, grep -q) ends the command at once and
  // quietly, as it ends cat, and no script mistakes it for a failure.
  // Messages keep a backslash: the paths in them copy as they are typed,
  // and the member names in them come doubled already (escaping.h).
  return host::run_program(trackarc::kProgram,
                           {.status_on_exception = trackarc::kCannotRun,
                            .closed_pipe = host::ClosedPipe::ends_the_program,
                            .backslash = dos::Backslash::kept},
                           argc, argv, trackarc::run_trackarc);
}
