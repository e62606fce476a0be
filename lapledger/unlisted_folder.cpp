/*
 * Turns a folder's error into one message, which tell_unlisted also sends to standard error.
 */
#include "lapledger/unlisted_folder.h"

#include "host/console.h"
#include "lapledger/program.h"

namespace lapledger {

std::string unlisted(std::string_view shown_folder, const base::Error& error) {
  // Only a missing folder is reworded; other failures keep their own text.
  const base::Error told = error.is(base::Failure::missing) ? base::Error{"no such folder", ""} : error;
  return told.within(std::string(shown_folder)).message();
}

void tell_unlisted(std::string_view shown_folder, const base::Error& error) {
  host::tell_error(kProgram, unlisted(shown_folder, error));
}

}  // namespace lapledger
