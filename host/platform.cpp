/*
 * Picks the file system that calls reach, a test's replacement before the host's own.
 */
#include "host/platform.h"

namespace host::platform {

namespace {

FileSystem* replacement = nullptr;

}  // namespace

void Handle::reset() {
  // Closes through the file system in place now, whichever one opened the handle.
  if (valid()) file_system().close(release());
}

FileSystem& file_system() { return replacement ? *replacement : native_file_system(); }

void replace_file_system_for_testing(FileSystem* file_system) { replacement = file_system; }

}  // namespace host::platform
