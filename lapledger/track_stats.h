// The figures of one track and the two lines that report them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lapledger {

struct TrackStats {
  // Read from the track description file.
  float length = 0;  // thousandths of a mile
  float blap_ms = 0;
  std::int32_t rels = 0;
  std::int32_t track_type = 0;
  // Read from the records file.
  float fastt_ms = 0;
  float raceo_ms = 0;
  float racet_ms = 0;

  // Derived by compute_figures().
  float scaled_length = 0;
  float racet_mph = 0, raceo_mph = 0, blap_mph = 0, fastt_mph = 0;
  float racet_s = 0, raceo_s = 0, blap_s = 0, fastt_s = 0;
  double racet_pct_raceo = 0, racet_pct_blap = 0, racet_pct_fastt = 0;
  double opp_ratio = 0;
};

// Speeds, seconds and ratios from the seven read fields. Every product and
// quotient is taken in double precision; the 32-bit fields are rounded to
// float when stored, and later steps use the rounded values.
void compute_figures(TrackStats& stats);

// The first line of the report file.
inline constexpr std::string_view kReportHeader =
    "Name,Type,RACET,(time),RACEO,(time),(%),BLAP,(time),(%),FASTT,(time),(%),RELS,Opp%";

// The console line with its line end and the empty line after it, the
// name shown as messages show it (dos/display.h).
std::string console_line(std::string_view track_name, const TrackStats& stats);

// The report file's line of fifteen columns, without its line end, the
// name as it is.
std::string report_line(std::string_view track_name, const TrackStats& stats);

}  // namespace lapledger
