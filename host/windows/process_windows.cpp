// The process on Windows: Ctrl-C, Ctrl-Break and a closed console only
// raise the seam's flag, an interrupted program ends as a console program
// stopped by Ctrl-C does, and the environment is GetEnvironmentVariable's.
#include <windows.h>

#include <csignal>
#include <cstdio>

#include "host/interruption.h"
#include "host/process.h"

namespace host::platform {

namespace {

// How long the handler holds a closing console open, so that the main
// thread can remove what it made: Windows ends the process as soon as the
// handler returns, and after about five seconds in any case.
constexpr DWORD kCleanUpMilliseconds = 4500;

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      note_interruption(SIGINT);
      return TRUE;
    case CTRL_BREAK_EVENT:
      note_interruption(SIGBREAK);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      note_interruption(SIGTERM);
      // The main thread ends the process once it has cleaned up.
      Sleep(kCleanUpMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void start_process() { SetConsoleCtrlHandler(on_console_event, TRUE); }

// Ctrl-C breaks off no call of the main thread either (its handler runs on
// a thread of its own): each thread looks at the flag between its steps.
void pass_interruption(std::thread&, int) {}

void end_by_interruption(int) {
  std::fflush(nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

std::optional<std::string> environment(const char* name) {
  std::string value(256, '\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableA(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // the size needed, its terminating NUL included
  }
}

}  // namespace host::platform
