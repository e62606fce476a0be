// Trackarc: looks inside the game's track archives, takes them apart and
// builds them.
#include "host/console.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

int main(int argc, char** argv) {
  return host::run_program(trackarc::kProgram, trackarc::kCannotRun, argc, argv, trackarc::run_trackarc);
}
