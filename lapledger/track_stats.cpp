#include "lapledger/track_stats.h"

#include <cmath>

#include "dos/display.h"
#include "host/console.h"

namespace lapledger {

namespace {

float speed(float scaled_length, float time_ms) {
  return time_ms > 0 ? static_cast<float>(double(scaled_length) / double(time_ms)) : 0.0f;
}

// The 32-bit float nearest to 0.001, as the figures have always used it.
constexpr double kMillisecond = static_cast<double>(0.001f);

float seconds(float time_ms) { return static_cast<float>(double(time_ms) * kMillisecond); }

double percent(float mph, float of_mph) { return of_mph > 0 ? (double(mph) * 100.0) / double(of_mph) : 0.0; }

// A figure with three decimals. A NaN (a hostile length of 1e400 makes an
// infinite speed, and infinity over infinity) is "-nan", as x86 Linux has
// always printed it: machines differ in the sign of the NaN they make, and
// C libraries in how they spell it, and records.csv reads the same on
// every host.
std::string figure(double value) { return std::isnan(value) ? "-nan" : host::format("%3.3f", value); }

}  // namespace

void compute_figures(TrackStats& s) {
  s.scaled_length = static_cast<float>(double(s.length) * 3600.0);
  s.blap_mph = speed(s.scaled_length, s.blap_ms);
  s.racet_mph = speed(s.scaled_length, s.racet_ms);
  s.raceo_mph = speed(s.scaled_length, s.raceo_ms);
  s.fastt_mph = speed(s.scaled_length, s.fastt_ms);
  s.blap_s = seconds(s.blap_ms);
  s.racet_s = seconds(s.racet_ms);
  s.raceo_s = seconds(s.raceo_ms);
  s.fastt_s = seconds(s.fastt_ms);
  s.racet_pct_raceo = percent(s.racet_mph, s.raceo_mph);
  s.racet_pct_blap = percent(s.racet_mph, s.blap_mph);
  s.racet_pct_fastt = percent(s.racet_mph, s.fastt_mph);
  s.opp_ratio = s.blap_mph > 0 ? double(s.raceo_mph) / double(s.blap_mph) : 0.0;
}

std::string console_line(std::string_view track_name, const TrackStats& s) {
  // A name is whatever the folder's owner chose: on the console it is shown
  // as messages show it, so that it cannot send the terminal a sequence.
  const std::string name = dos::escaped_for_display(track_name);
  return host::format("%s RACET %smph(%s) RACEO %smph(%s) BLAP %smph(%s) FASTT %smph(%s) RELS %ld\n\n", name.c_str(),
                      figure(s.racet_mph).c_str(), figure(s.racet_s).c_str(), figure(s.raceo_mph).c_str(),
                      figure(s.raceo_s).c_str(), figure(s.blap_mph).c_str(), figure(s.blap_s).c_str(),
                      figure(s.fastt_mph).c_str(), figure(s.fastt_s).c_str(), long(s.rels));
}

std::string report_line(std::string_view track_name, const TrackStats& s) {
  std::string name(track_name);
  return host::format("%s,%ld,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%ld,%s", name.c_str(), long(s.track_type),
                      figure(s.racet_mph).c_str(), figure(s.racet_s).c_str(), figure(s.raceo_mph).c_str(),
                      figure(s.raceo_s).c_str(), figure(s.racet_pct_raceo).c_str(), figure(s.blap_mph).c_str(),
                      figure(s.blap_s).c_str(), figure(s.racet_pct_blap).c_str(), figure(s.fastt_mph).c_str(),
                      figure(s.fastt_s).c_str(), figure(s.racet_pct_fastt).c_str(), long(s.rels),
                      figure(s.opp_ratio).c_str());
}

}  // namespace lapledger
