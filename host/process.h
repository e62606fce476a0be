// Process-wide set-up that a host needs before a program does any work.
#pragma once

namespace host {

// On POSIX, a write past a file-size limit then fails with an error the
// program can handle (and clean up after) instead of killing it.
void start_process();

}  // namespace host
