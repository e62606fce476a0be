// What the whole run of the records report shares: whether the game's
// executable is present, and the open report file.
#pragma once

#include <string>

#include "host/files.h"

namespace lapledger {

struct ReportContext {
  // Set by the track scan when nascar2.exe is in the current folder; the
  // track lengths are re-derived only while it is clear.
  bool game_present = false;
  // The open records.csv, or nullptr when it could not be created.
  host::OutputFile* report_stream = nullptr;
};

}  // namespace lapledger
