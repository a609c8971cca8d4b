// Which of the timer's callbacks become ticks: every one on a steady or jittery beat, and
// one for a whole run of catch-up callbacks after a stall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tick_pacer.h"

namespace {

using namespace std::chrono_literals;

struct Case {
  const char* name;
  std::vector<double> starts_ms;  // when each callback starts
  std::string ticks;              // per callback: 'T' a tick, '.' dropped
};

std::string Ticks(const std::vector<double>& starts_ms) {
  CTickPacer pacer(30ms);
  const CTickPacer::Clock::time_point zero{};
  std::string out;
  for (double ms : starts_ms) {
    const auto at =
        zero + 1h +
        std::chrono::duration_cast<CTickPacer::Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    out += pacer.Due(at) ? 'T' : '.';
  }
  return out;
}

TEST(TickPacer, TicksOnTheBeatAndDropsCatchUpCallbacks) {
  const Case cases[] = {
      {"steady beat", {30, 60, 90, 120}, "TTTT"},
      // Windows's timer: one late by half a period, the next on its deadline again.
      {"jittery beat", {30, 60, 104, 120, 150}, "TTTTT"},
      // The Linux timer after a late call: the next deadline on the grid, 8 ms on.
      {"late call, then the grid", {30, 60, 112, 120, 150}, "TTTTT"},
      // Stopped two seconds: one callback resumes, the owed ones follow it at once, and
      // in the run of them a tick of play that took 5 ms; then the beat again.
      {"catch-up after a stall", {30, 2050, 2050.02, 2050.04, 2055, 2055.01, 2055.02, 2070, 2100}, "TT.....TT"},
      // A run of owed callbacks longer than the gap: each follows the one before closely.
      {"a long run of owed callbacks", {30, 60, 3000, 3005, 3010, 3015, 3020, 3025, 3040}, "TTT.....T"},
  };
  for (const Case& c : cases) EXPECT_EQ(Ticks(c.starts_ms), c.ticks) << c.name;
}

}  // namespace
