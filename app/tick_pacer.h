// CTickPacer: tells the timer's callbacks that are ticks from those a timer makes to
// catch up. Windows's multimedia timer, held up for several periods (the process stopped
// and resumed, the machine swamped), calls back for every deadline it missed, one straight
// after the other: the game would play them all at once, seconds of play in a blink. A
// callback that starts less than a quarter period after the one before (a dropped one
// included) is taken for one of those and dropped, so a stall costs the game its missed
// ticks, as it does with the Linux timer, which skips missed deadlines itself.
#pragma once

#include <chrono>

class CTickPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit CTickPacer(Clock::duration period) : m_minGap(period / 4) {}

  // A callback starts at now: true when it is a tick of its own, false for one that only
  // makes up for a missed deadline.
  bool Due(Clock::time_point now) {
    const bool due = !m_bStarted || now - m_last >= m_minGap;
    m_bStarted = true;
    m_last = now;
    return due;
  }

 private:
  Clock::duration m_minGap;
  Clock::time_point m_last{};  // the start of the last callback
  bool m_bStarted = false;
};
