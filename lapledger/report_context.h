// What the whole run of the records report shares: whether the game's
// executable is present, and where the report goes.
#pragma once

#include <string>

#include "base/stream.h"

namespace lapledger {

struct ReportContext {
  // Set by the track scan when nascar2.exe is in the current folder; the
  // track lengths are re-derived only while it is clear.
  bool game_present = false;
  // The new records.csv being written, or nullptr when it could not be
  // created.
  base::ByteSink* report_stream = nullptr;
};

}  // namespace lapledger
