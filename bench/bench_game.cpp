// pellux-benchgame SCREEN: the bench build of the whole game, for measuring the running
// process on each of its screens. The same window, game, renderer and platform as
// build/pellux (the game's own CGameDlg, from the same libraries); only its tick is
// staged, and only in this binary, which is never installed:
//
//   ready      the game as it starts (nothing staged: the same as build/pellux)
//   play50     steady play held at 50 bullets (play_stage.h)
//   play500    steady play held at 500 bullets
//   gameover   play at 50 bullets until the first hit, then its game-over screen
//
// A key file replayed into build/pellux could not hold play at 500 bullets: that takes
// fifteen minutes of play without a hit. Holding it needs the virtual clock and the
// staged hits of the frame benchmarks, which only a build of its own may carry.
#include <cstdio>
#include <cstring>
#include <string>

#include "afx/afxwin.h"
#include "app/game_dlg.h"
#include "play_stage.h"

namespace {

enum class Screen { kReady, kPlay, kGameOver };

class CBenchDlg : public CGameDlg {
 public:
  CBenchDlg(Screen screen, int bullets) : screen_(screen), stage_(bullets) {}

  BOOL OnInitDialog() override {
    CGameDlg::OnInitDialog();
    if (screen_ == Screen::kReady) return TRUE;  // the game's own timer, untouched
    // The game's timer gives way to one that runs the staged tick.
    timeKillEvent(m_nTimerID);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      stage_.Enter(m_game);
    }
    m_nTimerID =
        timeSetEvent(30, 30, StagedTimerProc, reinterpret_cast<DWORD_PTR>(this), TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
    return TRUE;
  }

 private:
  static void CALLBACK StagedTimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<CBenchDlg*>(dwUser)->StagedTick();
  }

  // CGameDlg::OnTimer with the staged Update in place of the game's own.
  void StagedTick() {
    std::lock_guard<std::mutex> lock(m_lock);
    stage_.Update(m_game, screen_ == Screen::kPlay);
    HDC hDC = ::GetDC(m_hWnd);
    if (hDC == nullptr) return;
    m_game.Render(CDC::FromHandle(hDC));
    ::ReleaseDC(m_hWnd, hDC);
  }

  Screen screen_;
  PlayStage stage_;
};

class CBenchApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    const std::string screen = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    Screen s = Screen::kReady;
    int bullets = 50;
    if (screen == "play50") {
      s = Screen::kPlay;
    } else if (screen == "play500") {
      s = Screen::kPlay, bullets = 500;
    } else if (screen == "gameover") {
      s = Screen::kGameOver;
    } else if (screen != "ready") {
      std::fprintf(stderr, "usage: pellux-benchgame ready|play50|play500|gameover\n");
      status_ = 2;
      return FALSE;
    }
    CBenchDlg dlg(s, bullets);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
  }
  int ExitInstance() override { return status_ != 0 ? status_ : CWinApp::ExitInstance(); }

 private:
  int status_ = 0;
};

CBenchApp theBenchApp;

}  // namespace
