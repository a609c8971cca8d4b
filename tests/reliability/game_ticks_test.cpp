// The game window's ticks when its timer falls behind: Windows's multimedia timer makes up
// for the deadlines it missed with a run of callbacks one straight after the other, and the
// game must not play them all at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/game_dlg.h"

namespace {

// Stops the window's own timer once the window is up, then calls the timer's callback as
// a timer resumed after a stall does: one call, then the owed ones at once.
class BurstDlg : public CGameDlg {
 public:
  int m_nTicks = 0;
  int m_nTicksBefore = -1;  // ticks of the window's own timer before it was stopped

  BOOL OnInitDialog() override {
    CGameDlg::OnInitDialog();
    timeKillEvent(m_nTimerID);
    m_nTimerID = 0;
    m_nTicksBefore = m_nTicks;
    for (int i = 0; i < 60; ++i) TimerProc(0, 0, reinterpret_cast<DWORD_PTR>(this), 0, 0);
    ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
    return TRUE;
  }
  void OnTimer(UINT nIDEvent) override {
    ++m_nTicks;
    CGameDlg::OnTimer(nIDEvent);
  }
};

}  // namespace

TEST(GameTicks, CallbacksATimerOwesAfterAStallAreNotPlayed) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  BurstDlg dlg;
  dlg.DoModal();
  const int nBurst = dlg.m_nTicks - dlg.m_nTicksBefore;
  // A tick of the window's own timer just before it was stopped (a slow machine) may
  // make the first call of the run an owed one too.
  if (dlg.m_nTicksBefore == 0) {
    EXPECT_EQ(nBurst, 1);
  } else {
    EXPECT_LE(nBurst, 1);
  }
}
