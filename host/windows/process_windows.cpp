// The process on Windows: Ctrl-C, Ctrl-Break and a closed console only
// raise the seam's flag, an interrupted program ends as a console program
// stopped by Ctrl-C does, the command line is the system's wide one and the
// environment is GetEnvironmentVariableW's, both turned into UTF-8.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>

#include "host/interruption.h"
#include "host/process.h"
#include "host/windows/windows_platform.h"

namespace host::platform {

namespace {

// How long the handler holds a closing console open, so that the main
// thread can remove what it made: Windows ends the process as soon as the
// handler returns, and after about five seconds in any case.
constexpr DWORD kCleanUpMilliseconds = 4500;

// Frees the words CommandLineToArgvW allocated.
struct LocalFreer {
  void operator()(LPWSTR* words) const { LocalFree(words); }
};

// The thread that runs the program's steps, and its writes to standard
// output.
HANDLE main_thread = nullptr;

// Notes the interruption and breaks off a read or write that waits on the
// main thread (a pipe nobody reads): the handler runs on a thread of its
// own, so the event itself reaches no call of the main thread.
void interrupt(int signal) {
  note_interruption(signal);
  if (main_thread) CancelSynchronousIo(main_thread);
}

// Runs on a thread of its own, which the system starts for the event.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      interrupt(SIGINT);
      return TRUE;
    case CTRL_BREAK_EVENT:
      interrupt(SIGBREAK);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      interrupt(SIGTERM);
      // The main thread ends the process once it has cleaned up.
      Sleep(kCleanUpMilliseconds);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void start_process() {
  main_thread = OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId());
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

// Ctrl-C breaks off a call only on the main thread: each other thread
// looks at the flag between its steps.
void pass_interruption(std::thread&, int) {}

void end_by_interruption(int) {
  // Standard output is not flushed: what it still holds is lost, as on
  // POSIX, rather than wait on a pipe that nobody reads.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

base::Result<std::vector<std::string>> command_line_words(int, char**) {
  // The narrow argv holds the ANSI code page's best fit of each word; the
  // wide command line holds what the user typed.
  int count = 0;
  const std::unique_ptr<LPWSTR, LocalFreer> words(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!words) return windows::last_error("cannot read the command line");
  std::vector<std::string> utf8;
  for (int k = 1; k < count; ++k) {
    base::Result<std::string> word = windows::to_utf8(words.get()[k], "argument " + std::to_string(k));
    if (!word) return word.error();
    utf8.push_back(std::move(word.value()));
  }
  return utf8;
}

// Windows keeps no small limit of open files: a process may hold millions
// of handles. This many is far below it, and plenty.
std::size_t files_the_process_may_open() { return 16384; }

base::Found<std::string> environment(const char* name) {
  const base::Result<std::wstring> wide_name = windows::to_wide(name, name);
  if (!wide_name) return wide_name.error();
  std::wstring value(256, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide_name->c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return base::absent;
      return std::string();
    }
    if (length < value.size()) {
      value.resize(length);
      base::Result<std::string> utf8 = windows::to_utf8(value, std::string("the value of ") + name);
      if (!utf8) return utf8.error();
      return std::move(utf8.value());
    }
    value.resize(length);  // the size needed, its terminating NUL included
  }
}

bool reader_has_gone(int code) {
  // The system's reason for the failed write: a pipe whose reader closed it
  // (ERROR_NO_DATA), or has gone altogether (ERROR_BROKEN_PIPE, and
  // ERROR_PIPE_NOT_CONNECTED as Wine tells it).
  const DWORD reason = GetLastError();
  return code == EPIPE || reason == ERROR_NO_DATA || reason == ERROR_BROKEN_PIPE || reason == ERROR_PIPE_NOT_CONNECTED;
}

namespace {

HANDLE handle_of(Stream stream) { return GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

void output_bytes_as_they_are() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

void input_bytes_as_they_are() { _setmode(_fileno(stdin), _O_BINARY); }

NativeHandle standard_output_handle() { return windows::to_native(handle_of(Stream::output)); }

bool output_is_terminal() { return _isatty(_fileno(stdout)) != 0; }

bool is_console(Stream stream) {
  // Asked once for each stream: what it is stays so while the program runs.
  static const bool output = windows::is_console(handle_of(Stream::output));
  static const bool error = windows::is_console(handle_of(Stream::error));
  return stream == Stream::output ? output : error;
}

base::Status write_to_console(Stream stream, std::string_view text) {
  const HANDLE handle = handle_of(stream);
  const std::wstring wide = windows::console_text(text);
  for (std::size_t done = 0; done < wide.size();) {
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
    DWORD wrote = 0;
    if (!WriteConsoleW(handle, wide.data() + done, wanted, &wrote, nullptr) || wrote == 0)
      return windows::last_error("cannot write to the console");
    done += wrote;
  }
  return {};
}

}  // namespace host::platform
