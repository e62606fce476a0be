/*
 * Ignoring SIGXFSZ makes an oversized write fail with EFBIG instead.
 */
#include <csignal>

#include "host/process.h"

namespace host {

void start_process() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace host
