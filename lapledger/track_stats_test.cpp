#include "lapledger/track_stats.h"

#include <gtest/gtest.h>

#include <limits>

#include "demo_track_stats.h"

namespace lapledger {

using testing_support::demo_track_stats;

TEST(TrackStats, WorkedExample) {
  TrackStats s = demo_track_stats(30900);
  EXPECT_EQ(s.scaled_length, 5479200.0f);
  EXPECT_EQ(console_line("demo", s),
            "demo RACET 175.334mph(31.250) RACEO 177.320mph(30.900) BLAP 179.646mph(30.500) "
            "FASTT 181.882mph(30.125) RELS 2\n\n");
  EXPECT_EQ(report_line("demo", s),
            "demo,1,175.334,31.250,177.320,30.900,98.880,179.646,30.500,97.600,181.882,30.125,96.400,2,0.987");
  EXPECT_EQ(report_line("demo", demo_track_stats(0)),
            "demo,1,175.334,31.250,0.000,0.000,0.000,179.646,30.500,97.600,181.882,30.125,96.400,2,0.000");
}

TEST(TrackStats, TimesAtOrBelowZero) {
  TrackStats s;
  s.length = 1000;
  s.racet_ms = -5;
  s.fastt_ms = 0;
  s.raceo_ms = 40000;
  s.blap_ms = 40000;
  compute_figures(s);
  EXPECT_EQ(report_line("t,x", s), "t,x,0,0.000,-0.005,90.000,40.000,0.000,90.000,40.000,0.000,0.000,0.000,0.000,0,1.000");
}

TEST(TrackStats, EveryRoundingIsToFloat) {
  // Without rounding the scaled length to float the speed would print as
  // 171428.404, without rounding the speed as 171428.411.
  TrackStats s;
  s.length = 333.333f;
  s.racet_ms = 7;
  s.fastt_ms = 7;
  s.raceo_ms = 3;
  compute_figures(s);
  EXPECT_EQ(s.racet_pct_fastt, 100.0);
  EXPECT_EQ(report_line("r", s).substr(0, 26), "r,0,171428.406,0.007,39999");
}

// A NaN prints as "-nan" whatever its sign bit: the NaN x86 makes is
// negative, the one arm64 makes (and the library's quiet_NaN) positive.
TEST(TrackStats, ANanPrintsTheSameWhateverItsSign) {
  TrackStats s = demo_track_stats(30900);
  s.racet_mph = std::numeric_limits<float>::quiet_NaN();
  s.fastt_s = -std::numeric_limits<float>::quiet_NaN();
  s.racet_pct_raceo = std::numeric_limits<double>::quiet_NaN();
  s.opp_ratio = -std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(console_line("demo", s),
            "demo RACET -nanmph(31.250) RACEO 177.320mph(30.900) BLAP 179.646mph(30.500) "
            "FASTT 181.882mph(-nan) RELS 2\n\n");
  EXPECT_EQ(report_line("demo", s),
            "demo,1,-nan,31.250,177.320,30.900,-nan,179.646,30.500,97.600,181.882,-nan,96.400,2,-nan");
}

}  // namespace lapledger
