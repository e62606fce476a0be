// The figures of the worked example's track (length 1522, BLAP 30500,
// FASTT 30125, RACET 31250, RELS 2, type 1) with the opponent's time
// given: what the unit tests of the report's lines and of its page start
// from.
#pragma once

#include "lapledger/track_stats.h"

namespace testing_support {

inline lapledger::TrackStats demo_track_stats(float raceo_ms = 30900) {
  lapledger::TrackStats s;
  s.length = 1522;
  s.blap_ms = 30500;
  s.rels = 2;
  s.track_type = 1;
  s.fastt_ms = 30125;
  s.raceo_ms = raceo_ms;
  s.racet_ms = 31250;
  lapledger::compute_figures(s);
  return s;
}

}  // namespace testing_support
