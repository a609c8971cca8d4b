// The multimedia timer on real time: short periods, generous bounds, no speed checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>

#include "win32/winmm.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct Probe {
  std::atomic<int> calls{0};
  std::atomic<UINT> id{0};
  std::atomic<bool> wrong_args{false};
  std::atomic<bool> inside{false};
  std::atomic<bool> finished{false};
  std::chrono::milliseconds hold{0};  // how long each call sleeps
  int hold_calls = 0;                 // how many calls sleep (0: every call)
  bool kill_self = false;
  std::atomic<MMRESULT> self_kill_result{~0u};
  Clock::time_point started[8];  // when each of the first calls began; read after the kill
};

void CALLBACK Count(UINT id, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2) {
  auto* probe = reinterpret_cast<Probe*>(user);
  if (msg != 0 || dw1 != 0 || dw2 != 0 || (probe->id != 0 && id != probe->id)) probe->wrong_args = true;
  probe->inside = true;
  const int n = ++probe->calls;
  if (n <= int(std::size(probe->started))) probe->started[n - 1] = Clock::now();
  if (probe->hold.count() > 0 && (probe->hold_calls == 0 || n <= probe->hold_calls)) {
    std::this_thread::sleep_for(probe->hold);
  }
  if (probe->kill_self) probe->self_kill_result = timeKillEvent(id);
  probe->inside = false;
  probe->finished = true;  // last: a test may end, and its probe go, as soon as it sees this
}

template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 5000ms) {
  const auto end = Clock::now() + limit;
  while (!pred()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

UINT Start(Probe& probe, UINT period, UINT flags = TIME_PERIODIC | TIME_KILL_SYNCHRONOUS) {
  const UINT id = timeSetEvent(period, period, Count, reinterpret_cast<DWORD_PTR>(&probe), flags);
  probe.id = id;
  return id;
}

TEST(Timer, RunsPeriodicallyWithItsArgumentsAndStopsWhenKilled) {
  Probe probe;
  const UINT id = Start(probe, 5);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return probe.calls >= 3; }));
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_FALSE(probe.inside);
  const int after_kill = probe.calls;
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(probe.calls, after_kill);
  EXPECT_FALSE(probe.wrong_args);
}

TEST(Timer, KillWaitsForACallbackUnderWay) {
  Probe probe;
  probe.hold = 150ms;
  const UINT id = Start(probe, 5);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return probe.inside.load(); }));
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_TRUE(probe.finished);
  EXPECT_FALSE(probe.inside);
}

TEST(Timer, KillFromItsOwnCallbackStopsWithoutDeadlock) {
  Probe probe;
  probe.kill_self = true;
  const UINT id = Start(probe, 5);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return probe.finished.load(); }));
  EXPECT_EQ(probe.self_kill_result, TIMERR_NOERROR);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);  // already gone
}

TEST(Timer, OneShotFiresOnceAndRetires) {
  Probe probe;
  const UINT id = Start(probe, 5, TIME_ONESHOT);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return probe.finished.load(); }));
  std::this_thread::sleep_for(30ms);  // six more periods, with the timer left alone
  EXPECT_EQ(probe.calls, 1);
  ASSERT_TRUE(WaitFor([&] { return timeKillEvent(id) == MMSYSERR_INVALPARAM; }));
}

TEST(Timer, CallsFallOnTheGridOfDeadlinesFromTheCall) {
  // Call k is due k periods after timeSetEvent and never comes before; the bound on the
  // last is only as tight as telling the period from twice it needs (the sixth call of a
  // doubled period is due at 600 ms), so a loaded machine's lateness does not fail it.
  Probe probe;
  const Clock::time_point set = Clock::now();
  const UINT id = Start(probe, 50);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(WaitFor([&] { return probe.calls >= 6; }));
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  for (int k = 1; k <= 6; ++k) EXPECT_GE(probe.started[k - 1] - set, k * 50ms) << "call " << k;
  EXPECT_LT(probe.started[5] - set, 6 * 50ms + 250ms);
}

TEST(Timer, LateCallbackIsNotFollowedByABurstOfMissedOnes) {
  // The first call stalls for 20 periods. Catching up would make about 30 calls in the
  // 300 ms watched; skipping the missed deadlines makes about 11.
  Probe probe;
  probe.hold = 200ms;
  probe.hold_calls = 1;
  const Clock::time_point set = Clock::now();
  const UINT id = Start(probe, 10);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_GE(probe.calls, 1);
  EXPECT_LE(probe.calls, 20);
  // The stall ended after the deadline at 210 ms: the next call waits for the one at 220.
  if (probe.calls >= 2) {
    EXPECT_GE(probe.started[1] - set, 220ms);
  }
}

TEST(Timer, RejectsBadArgumentsAndUnknownIds) {
  Probe probe;
  const auto user = reinterpret_cast<DWORD_PTR>(&probe);
  EXPECT_EQ(timeSetEvent(0, 0, Count, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 10, nullptr, user, TIME_PERIODIC), 0u);
  EXPECT_EQ(timeSetEvent(10, 10, Count, user, TIME_PERIODIC | 0x0010), 0u);  // event callbacks
  EXPECT_EQ(timeKillEvent(0), MMSYSERR_INVALPARAM);
  EXPECT_EQ(timeKillEvent(0xDEADBEEF), MMSYSERR_INVALPARAM);

  const UINT id = Start(probe, 50);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(timeKillEvent(id), TIMERR_NOERROR);
  EXPECT_EQ(timeKillEvent(id), MMSYSERR_INVALPARAM);
  EXPECT_EQ(probe.calls, 0);
}

TEST(Timer, TimersAreIndependent) {
  Probe a, b;
  const UINT ida = Start(a, 5);
  const UINT idb = Start(b, 5);
  ASSERT_NE(ida, 0u);
  ASSERT_NE(idb, 0u);
  EXPECT_NE(ida, idb);
  ASSERT_TRUE(WaitFor([&] { return a.calls >= 2 && b.calls >= 2; }));
  ASSERT_EQ(timeKillEvent(ida), TIMERR_NOERROR);
  const int a_stopped = a.calls;
  const int b_before = b.calls;
  ASSERT_TRUE(WaitFor([&] { return b.calls >= b_before + 2; }));
  EXPECT_EQ(a.calls, a_stopped);
  EXPECT_EQ(timeKillEvent(idb), TIMERR_NOERROR);
  EXPECT_FALSE(a.wrong_args || b.wrong_args);
}

}  // namespace
