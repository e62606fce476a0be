// The process on Windows: Ctrl-C, Ctrl-Break and a closed console only
// raise the seam's flag, and an interrupted program ends as a console
// program stopped by Ctrl-C does.
#include <windows.h>

#include <csignal>
#include <cstdio>

#include "host/interruption.h"
#include "host/windows/windows_platform.h"

namespace host::platform::windows {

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

void WindowsPlatform::start_process() { SetConsoleCtrlHandler(on_console_event, TRUE); }

// Ctrl-C breaks off no call of the main thread either (its handler runs on
// a thread of its own): each thread looks at the flag between its steps.
void WindowsPlatform::pass_interruption(std::thread&, int) {}

void WindowsPlatform::end_by_interruption(int) {
  std::fflush(nullptr);
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace host::platform::windows
