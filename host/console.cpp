#include "host/console.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>

#include "dos/display.h"
#include "host/interruption.h"
#include "host/process.h"

namespace host {

namespace {

ClosedPipe closed_pipe_rule = ClosedPipe::fails_the_write;
dos::Backslash message_backslash = dos::Backslash::kept;
// The reason of the first write to standard output that failed, 0 while
// none has.
int output_failure = 0;

// Notes the failure of a write to standard output that has just failed;
// a closed pipe ends a program that asked for it.
void note_output_failure(int code) {
  const bool reader_gone = platform::reader_has_gone(code);  // before anything can change the host's reason
  if (output_failure == 0) output_failure = code;
  if (reader_gone && closed_pipe_rule == ClosedPipe::ends_the_program) {
    std::fflush(stderr);
    std::_Exit(kClosedPipeStatus);
  }
}

// The failure of standard output, once a write or a flush of it has
// failed with errno as it left it: its reason noted, a closed pipe ending
// a program that asked for it.
base::Error output_failed() {
  if (errno != 0) note_output_failure(errno);
  return base::Error{"standard output", output_failure != 0 ? std::strerror(output_failure) : "",
                     base::Failure::cannot_write};
}

}  // namespace

namespace platform {

bool closed_pipe_ends_process() { return closed_pipe_rule == ClosedPipe::ends_the_program; }

}  // namespace platform

namespace {

std::string format_list(const char* pattern, std::va_list arguments) {
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

}  // namespace

std::string format(const char* pattern, ...) {
  std::va_list arguments;
  va_start(arguments, pattern);
  std::string text = format_list(pattern, arguments);
  va_end(arguments);
  return text;
}

void print(const char* pattern, ...) {
  // Once interrupted, the program only winds up: a write could wait for
  // ever on a pipe that nobody reads.
  if (interrupted()) return;
  std::va_list arguments;
  va_start(arguments, pattern);
  // A console that shows characters is given them (process.h); anything
  // else, the bytes.
  if (platform::is_console(platform::Stream::output)) {
    const std::string text = format_list(pattern, arguments);
    va_end(arguments);
    if (!platform::write_to_console(platform::Stream::output, text)) note_output_failure(EIO);
    return;
  }
  errno = 0;
  const bool failed = std::vprintf(pattern, arguments) < 0 || std::ferror(stdout);
  const int code = errno;
  va_end(arguments);
  if (failed && code != 0) note_output_failure(code);
}

void tell(std::string_view line) {
  // An interruption is told by how the program ends; and the flush of
  // standard output first could wait for ever on a pipe that nobody reads.
  if (interrupted()) return;
  // Names from archives and the command line reach the terminal only
  // escaped: the whole line is, as it goes out.
  const std::string shown = dos::escaped_for_display(line, message_backslash);
  // A reader that has gone ends a program that asked for it here too, so
  // it says nothing more.
  (void)flush_standard_output();
  if (platform::is_console(platform::Stream::error))
    (void)platform::write_to_console(platform::Stream::error, shown + "\n");
  else
    std::fprintf(stderr, "%.*s\n", static_cast<int>(shown.size()), shown.data());
}

void tell_error(std::string_view program, std::string_view message) {
  tell(std::string(program) + ": " + std::string(message));
}

base::Status flush_standard_output() {
  // What is still buffered is lost, as the interruption's signal itself
  // would lose it, rather than wait on a reader that may never come.
  if (interrupted()) return interruption_error();
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
  // A stream that keeps what it could not write tries it again here, and
  // the reason is this flush's own; one that dropped it has none, and the
  // reason is that of the write that failed.
  return output_failed();
}

StandardOutput::StandardOutput() { platform::output_bytes_as_they_are(); }

base::Status StandardOutput::write(const void* data, std::size_t n) {
  if (interrupted()) return interruption_error();
  errno = 0;
  if (std::fwrite(data, 1, n, stdout) == n && !std::ferror(stdout)) return {};
  return output_failed();
}

bool standard_output_is_terminal() { return platform::output_is_terminal(); }

base::Result<std::string> read_standard_input(std::uint64_t most) {
  platform::input_bytes_as_they_are();
  constexpr std::size_t kChunk = 64 * 1024;
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
  std::string bytes;
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(chunk.get(), 1, kChunk, stdin);
    // A signal breaks off the read that waits (process.h), and the flag
    // tells it from a failure.
    if (interrupted()) return interruption_error();
    if (bytes.size() + got > most)
      return base::Error{"standard input", "more than " + std::to_string(most) + " bytes", base::Failure::too_large};
    bytes.append(chunk.get(), got);
    if (got == kChunk) continue;
    if (std::ferror(stdin))
      return base::Error{"standard input", errno != 0 ? std::strerror(errno) : "", base::Failure::cannot_read};
    return bytes;
  }
}

int run_program(std::string_view program, const ProgramRules& rules, int argc, char** argv,
                const std::function<int(const std::vector<std::string>&)>& work) {
  closed_pipe_rule = rules.closed_pipe;
  message_backslash = rules.backslash;
  try {
    platform::start_process();
    const base::Result<std::vector<std::string>> words = platform::command_line_words(argc, argv);
    if (!words) {
      tell_error(program, words.error().within("the command line").message());
      return rules.status_on_exception;
    }
    const int status = work(*words);
    // However a command came to its end after an interruption (its loops
    // stop at the flag, its writes give up), it ends by the interruption.
    end_if_interrupted();
    return status;
  } catch (const std::exception& unexpected) {
    tell_error(program, unexpected.what());
  } catch (...) {
    tell_error(program, "unexpected failure");
  }
  return rules.status_on_exception;
}

}  // namespace host
