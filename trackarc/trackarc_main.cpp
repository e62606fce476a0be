// Trackarc: looks inside the game's track archives, takes them apart and
// builds them.
#include <string>
#include <vector>

#include "host/console.h"
#include "trackarc/commands.h"
#include "trackarc/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  return host::run_program(trackarc::kProgram, trackarc::kCannotRun, [&] { return trackarc::run_trackarc(words); });
}
