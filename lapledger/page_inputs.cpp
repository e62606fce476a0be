/*
 * Gathers what the page needs from the file system, the environment and the clock; the functions
 * are independent, and each turns a failure it detects into a value, not an error.
 */
#include "lapledger/page_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "host/files.h"

namespace lapledger {

std::optional<PreviousReport> read_previous_report_file(const char* name) {
  host::InputFile file;
  const base::Status opened = file.open(name);
  if (!opened && opened.error().is(base::Failure::missing)) return std::nullopt;
  if (!opened) return PreviousReport(0, "it could not be opened");
  const std::int64_t modified = file.status().modified;
  // The extra byte lets read_previous_report see that a file is too large: one of 20 MiB is cut to
  // 16777217 bytes, one over the limit.
  std::string bytes(static_cast<std::size_t>(std::min(file.size(), kLargestPreviousReport + 1)), '\0');
  const base::Result<std::size_t> read = file.read(bytes.data(), bytes.size());
  if (!read) return PreviousReport(modified, "it could not be read");
  bytes.resize(*read);
  return read_previous_report(std::move(bytes), modified);
}

std::int64_t report_time() {
  const char* fixed = std::getenv("SOURCE_DATE_EPOCH");
  if (fixed && *fixed) {
    char* end = nullptr;
    const long long seconds = std::strtoll(fixed, &end, 10);
    // strtoll would also take "-5", "+5" or leading blanks; the first-digit test refuses them, and
    // the end test refuses "12x".
    if (*end == '\0' && *fixed >= '0' && *fixed <= '9') return seconds;
  }
  return static_cast<std::int64_t>(std::time(nullptr));
}

std::string current_folder() {
  std::error_code failed;
  const std::filesystem::path here = std::filesystem::current_path(failed);
  if (failed) return {};
  const std::u8string text = here.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace lapledger
