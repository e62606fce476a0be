// What the whole run of the records report shares: whether the game's
// executable is present, and where the report goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/stream.h"
#include "lapledger/records_page.h"

namespace lapledger {

struct ReportContext {
  // Set by the track scan when nascar2.exe is in the current folder; the
  // track lengths are re-derived only while it is clear.
  bool game_present = false;
  // The new records.csv being written, or nullptr when it could not be
  // created.
  base::ByteSink* report_stream = nullptr;
  // The records page the tracks are added to, when one is asked for.
  RecordsPage* page = nullptr;
  // Called once the entries to report are listed, before the first is
  // read, when set: what the page's rows need, read meanwhile, is handed
  // to it there.
  std::function<void()> before_reading;
  // The folder the report mode reports, as the user reads its path.
  std::string reported_folder;
  // Whether its entries could be listed, and how a track lies in it, in
  // words: what a page of no track tells.
  bool folder_listed = false;
  std::string_view track_form;
};

}  // namespace lapledger
