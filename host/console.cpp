#include "host/console.h"

#include <cstdarg>
#include <cstdio>
#include <exception>

#include "dos/display.h"
#include "host/process.h"

namespace host {

std::string format(const char* pattern, ...) {
  std::va_list arguments;
  va_start(arguments, pattern);
  std::va_list again;
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, pattern, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, pattern, again);
  va_end(again);
  return text;
}

void tell(std::string_view line) {
  // Names from archives and the command line reach the terminal only
  // escaped: the whole line is, as it goes out.
  const std::string shown = dos::escaped_for_display(line);
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(shown.size()), shown.data());
}

void tell_error(std::string_view program, std::string_view message) {
  tell(std::string(program) + ": " + std::string(message));
}

base::Status flush_standard_output() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return {};
  return base::Error{"standard output cannot be written", "", base::Failure::cannot_write};
}

int run_program(std::string_view program, int status_on_exception, int argc, char** argv,
                const std::function<int(const std::vector<std::string>&)>& work) {
  try {
    platform::start_process();
    const base::Result<std::vector<std::string>> words = platform::command_line_words(argc, argv);
    if (!words) {
      tell_error(program, words.error().within("the command line").message());
      return status_on_exception;
    }
    return work(*words);
  } catch (const std::exception& unexpected) {
    tell_error(program, unexpected.what());
  } catch (...) {
    tell_error(program, "unexpected failure");
  }
  return status_on_exception;
}

}  // namespace host
