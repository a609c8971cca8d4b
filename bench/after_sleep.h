// Timing a call as the timer's tick finds memory: after the 30 ms the game sleeps between
// ticks, which on the machines measured empties the caches. The sleep is not timed, so a
// benchmark timed this way runs a fixed count of calls (time alone would not end it).
#pragma once

#include <chrono>
#include <thread>

constexpr std::chrono::milliseconds kTickIdle(30);
constexpr int kAfterSleepIterations = 60;

// Sleeps for idle (not at all for 0), then runs f and returns the seconds it took.
template <typename F>
double SecondsAfterSleep(std::chrono::milliseconds idle, F f) {
  if (idle.count() > 0) std::this_thread::sleep_for(idle);
  const std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
