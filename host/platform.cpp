#include "host/platform.h"

namespace host::platform {

namespace {

Platform* replacement = nullptr;

}  // namespace

void Handle::reset() {
  if (valid()) current().close(release());
}

Platform& current() { return replacement ? *replacement : native(); }

void replace_for_testing(Platform* platform) { replacement = platform; }

}  // namespace host::platform
