// The running process, on each host: its set-up, the end an interruption
// gives it, and its environment. Each host's folder (posix/, windows/)
// defines these once, beside its file system (platform.h); unlike the file
// system, no test puts others in their place, so they are plain functions.
// Internal to host/: the programs use console.h (run_program),
// interruption.h and folders.h (environment_variable).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/result.h"
#include "host/platform.h"

namespace host::platform {

// Before any work: a write past a file-size limit fails instead of killing
// the program; a write to a closed pipe fails too, unless
// closed_pipe_ends_process() (where the host ends a process by a signal
// for it, the signal ends it at once); and an interruption (SIGINT,
// SIGTERM, SIGHUP; Ctrl-C or a closed console) only calls
// note_interruption() (interruption.h) and breaks a read that waits.
void start_process();
// Defined above the seam (console.cpp): whether the program asked
// run_program to end, as cat does, when the reader of its standard output
// has gone.
bool closed_pipe_ends_process();
// Breaks off a call that waits on another of the program's threads, as
// the interruption `signal` broke off the main thread's: a signal reaches
// one thread only.
void pass_interruption(std::thread& thread, int signal);
// Ends the process as the interruption would have ended it.
[[noreturn]] void end_by_interruption(int signal);
// The words of the command line after the program's name, in UTF-8 on
// every host: POSIX takes main()'s as they are, Windows reads its own wide
// command line. A word that UTF-8 cannot hold fails.
base::Result<std::vector<std::string>> command_line_words(int argc, char** argv);
// The value of the environment variable, if set; a value that UTF-8 cannot
// hold fails.
base::Found<std::string> environment(const char* name);
// How many files the process may hold open at once, all it holds already
// counted (POSIX: the soft limit of descriptors).
std::size_t files_the_process_may_open();

// Whether the write to standard output that has just failed, with the C
// library's `code`, failed because the pipe's reader has gone. Asked at
// once: Windows' C runtime tells a closed pipe as EINVAL, and only the
// system's own reason for that write (ERROR_NO_DATA and its kin) tells it
// from another failure.
bool reader_has_gone(int code);

// From now on standard output takes the bytes written to it as they are:
// Windows' C runtime otherwise writes each LF as CR LF, which would change
// a member's bytes on their way out. Nothing to do on POSIX.
void output_bytes_as_they_are();
// The same for standard input: Windows' C runtime would otherwise drop the
// CR of each CR LF and end the input at the first Ctrl-Z.
void input_bytes_as_they_are();
// Standard output's own descriptor (POSIX) or handle (Windows), not owned:
// what the file it writes to is can be asked of it.
NativeHandle standard_output_handle();
// Whether standard output is a terminal (a Windows console), where the
// bytes of an archive would only garble the screen.
bool output_is_terminal();

// The two streams the programs write their text to.
enum class Stream { output, error };
// Whether the stream is a console that takes characters rather than bytes
// (Windows, where GetConsoleMode succeeds on its handle); a file, a pipe
// and a POSIX terminal take the UTF-8 bytes themselves.
bool is_console(Stream stream);
// Writes the UTF-8 text to such a console as the characters it spells.
base::Status write_to_console(Stream stream, std::string_view text);

}  // namespace host::platform
