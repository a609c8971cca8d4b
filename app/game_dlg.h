// CGameDlg: the game window. Owns the game, the lock that serialises every use of it,
// and the 30 ms multimedia timer that ticks it.
#pragma once

#include <mutex>

#include "afx/afxwin.h"
#include "game/game.h"
#include "win32api.h"

class CGameDlg : public CDialog {
 public:
  explicit CGameDlg(CWnd* pParent = nullptr);
  ~CGameDlg() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // The timer's callback, on the timer's thread: dwUser is the dialog.
  static void CALLBACK TimerProc(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);
  // One tick: Update, then Render onto the window, all under the lock. Virtual so that a
  // test can watch the ticks where they happen.
  virtual void OnTimer(UINT nIDEvent);

 protected:
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnDestroy();

  CGame m_game;
  HICON m_hIcon;
  std::mutex m_lock;
  UINT m_nTimerID;

  DECLARE_MESSAGE_MAP()
};
