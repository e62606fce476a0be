// Interruption (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C and a closed
// console) only raises a flag: a signal handler can neither run destructors
// nor list a folder safely. The copy loops and the steps between files look
// at it, the program unwinds normally, removing what it owns, and then ends
// as the interruption would have ended it.
#pragma once

#include <thread>

#include "base/result.h"

namespace host {

// Safe to call from a signal handler or from another thread.
void note_interruption(int signal);
bool interrupted();
// The failure a step reports when it stops for an interruption.
base::Error interruption_error();
// When an interruption has been noted: passes it on to another thread of
// the program, breaking off a read that waits there (a slow disk, a
// network share) as the signal broke off the thread it reached.
void pass_interruption_to(std::thread& thread);
// When an interruption has been noted: ends the process by it. Otherwise
// returns.
void end_if_interrupted();
// Forgets a noted interruption (tests).
void clear_interruption();

}  // namespace host
