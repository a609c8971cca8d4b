// The game window opened and closed a few hundred times under load: a 30 ms multimedia
// timer whose ticks update and render the real CGame through GetDC/ReleaseDC, keys
// posted to the window from another thread and handed to the game on the window's thread
// under the game's lock, and a close at a moment drawn from a seeded generator, some of
// them from inside a tick. No tick may run after OnDestroy or touch a dead dialog, every
// round must end as a close does, and the heap must not grow from round to round.
//
// The dialog here is built the way the game's window is (one lock, Setup before the
// timer, the timer stopped in OnDestroy without the lock).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>

#include "afx/afxwin.h"
#include "game/game.h"
#include "heap_counter.h"
#include "res/resource.h"
#include "win32/winmm.h"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 120;  // sanitizers make each round slower; fewer keep it near 30 s
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
constexpr int kRounds = 120;
#else
constexpr int kRounds = 300;
#endif
#else
constexpr int kRounds = 300;
#endif
constexpr int kWarmUpRounds = 10;

struct Totals {
  std::atomic<int> ticks{0};
  std::atomic<int> keys{0};
  std::atomic<int> closedInTick{0};
  std::atomic<int> violations{0};
  std::atomic<int> liveDialogs{0};
};
Totals g_totals;

// How one round goes: when and how it closes, whether it closes from inside a tick.
struct RoundPlan {
  int closeAfterMs;     // from the driver thread, unless closeAtTick > 0
  int closeAtTick;      // > 0: the tick with this number posts the close and waits in the
                        // timer's callback until the window is being destroyed
  bool systemClose;     // WM_SYSCOMMAND SC_CLOSE (Alt+F4) rather than WM_CLOSE
  int tickExtraMs;      // how long each tick lingers after drawing
  unsigned keySeed;
};

class StressDialog : public CDialog {
 public:
  explicit StressDialog(const RoundPlan& plan) : CDialog(IDD_GAME), m_plan(plan) { ++g_totals.liveDialogs; }
  ~StressDialog() override {
    if (m_nTimerID != 0) ++g_totals.violations;  // destroyed with the timer running
    --g_totals.liveDialogs;
  }

  std::atomic<HWND> m_hWndLive{nullptr};

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_game.Setup(400, 300);
    m_hWndLive = m_hWnd;
    m_nTimerID = timeSetEvent(30, 30, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC);
    return TRUE;
  }

  // Every key-down and key-up goes to the game, under the lock, as in the game window.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
      std::lock_guard lock(m_lock);
      if (pMsg->message == WM_KEYDOWN) {
        m_game.OnKeyDown(static_cast<UINT>(pMsg->wParam));
      } else {
        m_game.OnKeyUp(static_cast<UINT>(pMsg->wParam));
      }
      ++g_totals.keys;
      return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
  }

  static void CALLBACK TimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<StressDialog*>(dwUser)->OnTimer(0);
  }

  void OnTimer(UINT) {
    m_bInTick = true;
    {
      std::lock_guard lock(m_lock);
      if (m_bDestroyed || g_totals.liveDialogs == 0) ++g_totals.violations;
      m_game.Update();
      CDC* pDC = GetDC();
      if (pDC != nullptr) {
        m_game.Render(pDC);
        ReleaseDC(pDC);
      }
      ++g_totals.ticks;
      if (m_plan.tickExtraMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_plan.tickExtraMs));
    }
    if (++m_nTicks == m_plan.closeAtTick) {
      // Close from inside the tick and stay in it until the window is being destroyed
      // (not holding the lock, which the window's thread may need first), so that the
      // stop in OnDestroy meets this tick under way.
      PostClose();
      const auto until = std::chrono::steady_clock::now() + 2s;
      while (!m_bDestroying && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(100us);
      std::this_thread::sleep_for(1ms);
    }
    m_bInTick = false;
  }

  void PostClose() {
    if (m_plan.systemClose) {
      PostMessageA(m_hWndLive, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      PostMessageA(m_hWndLive, WM_CLOSE, 0, 0);
    }
  }

 protected:
  afx_msg void OnDestroy() {
    m_bDestroying = true;
    if (m_bInTick) ++g_totals.closedInTick;  // a tick is under way as the window goes
    if (m_nTimerID != 0) {
      timeKillEvent(m_nTimerID);  // waits for that tick; not under the lock
      m_nTimerID = 0;
    }
    {
      std::lock_guard lock(m_lock);
      if (m_bInTick) ++g_totals.violations;  // the stop returned with a tick still running
      m_bDestroyed = true;
    }
    m_hWndLive = nullptr;
    CDialog::OnDestroy();
  }

 private:
  const RoundPlan m_plan;
  CGame m_game;
  std::mutex m_lock;
  UINT m_nTimerID = 0;
  int m_nTicks = 0;
  std::atomic<bool> m_bInTick{false};
  std::atomic<bool> m_bDestroying{false};
  bool m_bDestroyed = false;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(StressDialog, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

// The player: keys posted to the window while it is open, then (unless a tick does it)
// the close.
void Drive(StressDialog& dlg, const RoundPlan& plan, const std::atomic<bool>& roundOver) {
  while (dlg.m_hWndLive == nullptr && !roundOver) std::this_thread::yield();
  static constexpr WPARAM kKeys[] = {VK_RETURN, VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_ESCAPE, VK_SPACE};
  std::mt19937 rng(plan.keySeed);
  const auto start = std::chrono::steady_clock::now();
  const auto closeAt = start + std::chrono::milliseconds(plan.closeAfterMs);
  bool closed = false;
  while (!roundOver) {
    HWND hwnd = dlg.m_hWndLive;
    if (hwnd == nullptr) break;
    if (plan.closeAtTick == 0 && !closed && std::chrono::steady_clock::now() >= closeAt) {
      dlg.PostClose();
      closed = true;
    }
    const WPARAM key = kKeys[rng() % std::size(kKeys)];
    PostMessageA(hwnd, rng() % 2 ? WM_KEYDOWN : WM_KEYUP, key, 0);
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
  plan.tickExtraMs = static_cast<int>(rng() % 4);
  plan.keySeed = static_cast<unsigned>(rng());
  return plan;
}

TEST(Stress, OpenAndCloseTheGameWindowUnderLoad) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::mt19937 rng(20240611);
  size_t heapAfterWarmUp = 0;
  int closesFromTicks = 0;
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    const RoundPlan plan = PlanRound(rng);
    closesFromTicks += plan.closeAtTick > 0 ? 1 : 0;
    {
      StressDialog dlg(plan);
      std::atomic<bool> roundOver{false};
      std::thread driver(Drive, std::ref(dlg), std::cref(plan), std::cref(roundOver));
      const INT_PTR result = dlg.DoModal();
      roundOver = true;
      driver.join();
      ASSERT_EQ(result, IDCANCEL) << "a close ends the dialog as Cancel";
    }
    ASSERT_EQ(g_totals.liveDialogs, 0);
    if (round + 1 == kWarmUpRounds) heapAfterWarmUp = HeapLiveBytes();
  }
  std::this_thread::sleep_for(70ms);  // two periods more: a stray tick would count
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  EXPECT_EQ(g_totals.violations, 0);
  EXPECT_GT(g_totals.ticks, kRounds);
  EXPECT_GE(g_totals.closedInTick, closesFromTicks) << "each close from a tick meets that tick under way";
  // Caches fill in the first rounds (fonts, icons, handle tables); after that a round
  // must give back all it took.
  const size_t heapAtEnd = HeapLiveBytes();
  const size_t growth = heapAtEnd > heapAfterWarmUp ? heapAtEnd - heapAfterWarmUp : 0;
  EXPECT_LE(growth, 16u * 1024u) << "bytes kept by " << kRounds - kWarmUpRounds << " rounds";
  printf("stress: %d rounds in %.1f s, %d ticks, %d keys to the game, %d closes during a tick, "
         "heap growth after warm-up %zu bytes\n",
         kRounds, seconds, g_totals.ticks.load(), g_totals.keys.load(), g_totals.closedInTick.load(), growth);
}

}  // namespace
