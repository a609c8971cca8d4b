// The game window, CGameDlg itself, opened and closed a few hundred times under load:
// its 30 ms multimedia timer updates and renders the game, keys posted from another
// thread reach the game through the window's thread under the game's lock, and each
// round closes (WM_CLOSE or Alt+F4's SC_CLOSE) at a moment drawn from a seeded generator,
// a third of them from inside a tick. No tick may run after OnDestroy or touch a dead
// dialog, every round must end as a close does, and the heap must not grow from round
// to round.
//
// The ticks are watched where they happen, in an OnTimer override on the timer's
// thread, which can also stretch a tick and close the window from inside it. The game's
// clock is a virtual one that notices a read after OnDestroy.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "app/game_dlg.h"
#include "heap_counter.h"
#include "crt/clock.h"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define PELLUX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define PELLUX_SANITIZED 1
#endif
#endif
#ifdef PELLUX_SANITIZED
constexpr int kRounds = 120;  // each round is slower under a sanitizer
#else
constexpr int kRounds = 300;
#endif
constexpr int kWarmUpRounds = 10;

// How one round goes.
struct RoundPlan {
  int closeAfterMs;  // the driver thread closes this long after the window opens...
  int closeAtTick;   // ...unless this is > 0: then tick number closeAtTick closes it and
                     // stays in the tick until the window is being destroyed
  bool systemClose;  // WM_SYSCOMMAND SC_CLOSE (Alt+F4) rather than WM_CLOSE
  unsigned keySeed;
};

class StressDlg;

// What the watch sees; reset for each round.
struct Watch {
  std::atomic<StressDlg*> dialog{nullptr};
  std::atomic<bool> destroying{false};  // OnDestroy has begun
  std::atomic<bool> destroyed{false};   // the timer is stopped
  std::atomic<bool> inTick{false};      // OnTimer is under way
  std::atomic<int> ticks{0};            // ticks seen this round
  std::thread::id windowThread;
};
Watch g_watch;

struct Totals {
  int ticks = 0;
  int keys = 0;
  int closedInTick = 0;
  std::atomic<int> violations{0};
};
Totals g_totals;

std::atomic<DWORD> g_clock{0};
uint32_t WatchedTickCount();

class StressDlg : public CGameDlg {
 public:
  explicit StressDlg(const RoundPlan& plan) : m_plan(plan) {}

  HWND Live() const { return m_hWndLive; }
  void PostClose() {
    if (m_plan.systemClose) {
      ::PostMessageA(m_hWndLive, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      ::PostMessageA(m_hWndLive, WM_CLOSE, 0, 0);
    }
  }
  const RoundPlan& Plan() const { return m_plan; }
  int KeysTaken() const { return m_nKeys; }

  BOOL OnInitDialog() override {
    BOOL result = CGameDlg::OnInitDialog();
    m_hWndLive = m_hWnd;
    return result;
  }

  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) ++m_nKeys;
    return CGameDlg::PreTranslateMessage(pMsg);
  }

  // On the timer's thread. The tick that the plan names posts the close and waits until
  // the window's thread is in OnDestroy, which must then wait for this tick to end.
  void OnTimer(UINT nIDEvent) override {
    if (g_watch.destroyed || g_watch.dialog != this) ++g_totals.violations;  // a tick after OnDestroy
    g_watch.inTick = true;
    if (++g_watch.ticks == m_plan.closeAtTick) {
      PostClose();
      const auto until = std::chrono::steady_clock::now() + 2s;
      while (!g_watch.destroying && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100us);
      std::this_thread::sleep_for(1ms);  // OnDestroy is now waiting for this tick
    }
    CGameDlg::OnTimer(nIDEvent);
    g_watch.inTick = false;
  }

 protected:
  afx_msg void OnDestroy() {
    g_watch.destroying = true;
    if (g_watch.inTick) ++g_totals.closedInTick;
    CGameDlg::OnDestroy();
    g_watch.destroyed = true;
    m_hWndLive = nullptr;
  }

 private:
  const RoundPlan m_plan;
  std::atomic<HWND> m_hWndLive{nullptr};
  int m_nKeys = 0;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StressDlg, CGameDlg)
ON_WM_DESTROY()
END_MESSAGE_MAP()

// The game's clock, read by Update on the timer's thread during play: a read after
// OnDestroy is a tick that should not have run.
uint32_t WatchedTickCount() {
  if (std::this_thread::get_id() != g_watch.windowThread && (g_watch.dialog == nullptr || g_watch.destroyed)) {
    ++g_totals.violations;
  }
  return g_clock += 1;
}

// The player: Enter to start, then random keys while the window is open (none in rounds
// that a tick closes, so that nothing else waits on the game's lock); then the close.
void Drive(StressDlg& dlg, const std::atomic<bool>& roundOver) {
  const RoundPlan& plan = dlg.Plan();
  while (dlg.Live() == nullptr && !roundOver) std::this_thread::yield();
  static constexpr WPARAM kKeys[] = {VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE, VK_TAB};
  std::mt19937 rng(plan.keySeed);
  const auto closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan.closeAfterMs);
  bool closed = false;
  bool started = false;
  while (!roundOver) {
    HWND hwnd = dlg.Live();
    if (hwnd == nullptr) break;
    if (plan.closeAtTick == 0 && !closed && std::chrono::steady_clock::now() >= closeAt) {
      dlg.PostClose();
      closed = true;
    }
    if (!started) {
      PostMessageA(hwnd, WM_KEYDOWN, VK_RETURN, 0);
      started = true;
    } else if (plan.closeAtTick == 0) {
      PostMessageA(hwnd, rng() % 2 ? WM_KEYDOWN : WM_KEYUP, kKeys[rng() % std::size(kKeys)], 0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
  }
}

RoundPlan PlanRound(std::mt19937& rng) {
  RoundPlan plan{};
  if (rng() % 3 == 0) {
    plan.closeAtTick = 1 + static_cast<int>(rng() % 4);
  } else {
    plan.closeAfterMs = static_cast<int>(rng() % 140);  // before the first tick up to the fifth
  }
  plan.systemClose = rng() % 2 == 0;
  plan.keySeed = static_cast<unsigned>(rng());
  return plan;
}

TEST(Stress, OpenAndCloseTheGameWindowUnderLoad) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  g_watch.windowThread = std::this_thread::get_id();
  crt_set_tick_source(WatchedTickCount);
  std::mt19937 rng(20240611);
  size_t heapAfterWarmUp = 0;
  int closesFromTicks = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const RoundPlan plan = PlanRound(rng);
    {
      StressDlg dlg(plan);
      g_watch.destroying = false;
      g_watch.destroyed = false;
      g_watch.inTick = false;
      g_watch.ticks = 0;
      g_watch.dialog = &dlg;
      std::atomic<bool> roundOver{false};
      std::thread driver(Drive, std::ref(dlg), std::cref(roundOver));
      const INT_PTR result = dlg.DoModal();
      roundOver = true;
      driver.join();
      ASSERT_EQ(result, IDCANCEL) << "a close ends the dialog as Cancel";
      ASSERT_TRUE(g_watch.destroyed);
      if (plan.closeAtTick > 0 && g_watch.ticks >= plan.closeAtTick) ++closesFromTicks;
      g_totals.ticks += g_watch.ticks;
      g_totals.keys += dlg.KeysTaken();
      g_watch.dialog = nullptr;  // the dialog goes now; a tick from here on is a violation
    }
    if (round + 1 == kWarmUpRounds) heapAfterWarmUp = HeapLiveBytes();
  }
  std::this_thread::sleep_for(70ms);  // two periods more: a stray tick would count
  crt_set_tick_source(nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_EQ(g_totals.violations, 0);
  EXPECT_GT(g_totals.ticks, kRounds);
  EXPECT_GT(closesFromTicks, kRounds / 5);
  EXPECT_GE(g_totals.closedInTick, closesFromTicks) << "each close from a tick meets that tick under way";
  // Caches fill in the first rounds (glyphs, icons, handle tables); after that a round
  // must give back all it took.
  const size_t heapAtEnd = HeapLiveBytes();
  const size_t growth = heapAtEnd > heapAfterWarmUp ? heapAtEnd - heapAfterWarmUp : 0;
  EXPECT_LE(growth, 16u * 1024u) << "bytes kept by " << kRounds - kWarmUpRounds << " rounds";
  printf(
      "stress: %d rounds in %.1f s, %d ticks, %d keys to the game, %d closes during a tick, "
      "heap growth after warm-up %zu bytes\n",
      kRounds, seconds, g_totals.ticks, g_totals.keys, g_totals.closedInTick, growth);
}

}  // namespace
