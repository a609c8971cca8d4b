// The game's shutdown order under a running 30 ms timer whose ticks draw through
// GetDC/BitBlt/ReleaseDC: OnDestroy stops the timer, waiting for a tick under way; no tick
// runs afterwards; the dialog object goes only after DoModal returned.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "sdl_events.h"
#include "test_dialog.h"
#include "win32/winmm.h"

namespace {

using namespace std::chrono_literals;

std::atomic<int> ticks_total{0};
std::atomic<int> violations{0};
std::atomic<int> live_dialogs{0};

class TickingDialog : public TestDialog {
 public:
  explicit TickingDialog(int close_at_tick) : m_nCloseAt(close_at_tick) { ++live_dialogs; }
  ~TickingDialog() override {
    if (m_nTimerID != 0) ++violations;  // destroyed with the timer still running
    --live_dialogs;
  }

  BOOL OnInitDialog() override {
    TestDialog::OnInitDialog();
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 400, 300, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    m_back.CreateCompatibleDC(nullptr);
    m_hBack = CreateDIBSection(m_back.m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_hOld = SelectObject(m_back.m_hDC, m_hBack);
    m_back.FillSolidRect(0, 0, 400, 300, RGB(0, 0, 40));
    m_nSdlId = SdlId();
    if (m_nCloseAt == 0) PushWindowEvent(m_nSdlId, SDL_WINDOWEVENT_CLOSE);
    m_nTimerID =
        timeSetEvent(30, 30, TimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    return TRUE;
  }

  static void CALLBACK TimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<TickingDialog*>(dwUser)->OnTimer();
  }

  void OnTimer() {
    std::lock_guard lock(m_lock);
    if (m_bStopped || live_dialogs == 0) ++violations;
    m_bInTick = true;
    CDC* pDC = GetDC();
    if (pDC != nullptr) {
      BitBlt(pDC->m_hDC, 0, 0, 400, 300, m_back.m_hDC, 0, 0, SRCCOPY);
      std::this_thread::sleep_for(2ms);  // a tick that takes a while, so closes meet it
      ReleaseDC(pDC);
    }
    if (++m_nTicks == m_nCloseAt) PushWindowEvent(m_nSdlId, SDL_WINDOWEVENT_CLOSE);
    ++ticks_total;
    m_bInTick = false;
  }

 protected:
  afx_msg void OnDestroy() {
    // As the game: stop the timer without holding the game's lock, then the base part.
    if (m_nTimerID != 0) {
      timeKillEvent(m_nTimerID);
      m_nTimerID = 0;
    }
    {
      std::lock_guard lock(m_lock);
      if (m_bInTick) ++violations;  // a tick still under way after the stop returned
      m_bStopped = true;
    }
    SelectObject(m_back.m_hDC, m_hOld);
    DeleteObject(m_hBack);
    TestDialog::OnDestroy();
  }

 private:
  std::mutex m_lock;
  CDC m_back;
  HBITMAP m_hBack = nullptr;
  HGDIOBJ m_hOld = nullptr;
  UINT m_nTimerID = 0;
  Uint32 m_nSdlId = 0;
  const int m_nCloseAt;
  int m_nTicks = 0;
  bool m_bInTick = false;
  bool m_bStopped = false;

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TickingDialog, TestDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Shutdown, NoTickOutlivesOnDestroyWhileTicksDrawOnTheWindow) {
  UseOffscreenVideo();
  violations = 0;
  ticks_total = 0;
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    {
      TickingDialog dlg(round % 4);  // closed before the first tick, or at tick 1, 2 or 3
      ASSERT_EQ(dlg.RunModal(), IDCANCEL);
      EXPECT_EQ(dlg.destroys, 1);
    }
    EXPECT_EQ(live_dialogs, 0);
  }
  std::this_thread::sleep_for(60ms);  // two periods: a stray tick would count a violation
  EXPECT_EQ(violations, 0);
  EXPECT_GT(ticks_total, kRounds);
}

}  // namespace
