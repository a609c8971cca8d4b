// CGameDlg: the game window. Owns the game, the lock that serialises every use of it,
// and the 30 ms multimedia timer that ticks it.
#pragma once

#include <bitset>
#include <memory>
#include <mutex>
#include <string>

#include "afx/afxwin.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "app/tick_pacer.h"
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

  // Before DoModal, at most one of the two: record the session into FILE, or play the
  // recording FILE back instead of the keyboard and the clock. False with *error
  // ("FILE[:LINE]: what is wrong") when FILE cannot be made or is not a whole recording.
  BOOL RecordTo(const std::string& path, std::string* error);
  BOOL ReplayFrom(const std::string& path, std::string* error);
  // After DoModal: closes the recording. FALSE when the recording could not be written
  // whole (*error says why) or the replay went astray (it said so as it happened).
  // bWindowOpened FALSE: the window never opened, and the recording is dropped unsaid.
  BOOL FinishRun(BOOL bWindowOpened, std::string* error);
  // Before DoModal: the field shown nScale times larger (kMinScale to kMaxScale), each
  // pixel a block of nScale x nScale; 0 when the player asked for none. On Windows the
  // game window enlarges its frame itself, by the screen's factor when given 0; on Linux
  // the platform does it for every window (told through PELLUX_SCALE, else from the
  // screen), and this changes nothing.
  void SetScale(int nScale);

 protected:
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnDestroy();
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  CGame m_game;
  HICON m_hIcon;
  std::mutex m_lock;
  UINT m_nTimerID;
  CTickPacer m_pacer;                      // drops the callbacks a late timer makes to catch up
  std::unique_ptr<CRecorder> m_pRecorder;  // --record
  std::unique_ptr<CReplay> m_pReplay;      // --replay
  BOOL m_bReplayAstray = FALSE;
  int m_nScale = 1;             // the factor the window enlarges its frame by itself
  std::bitset<256> m_keysDown;  // the player's keys the game was told are down

 private:
  // The recorder's or the replay's share of the end of a tick, under the lock.
  void EndTick();
  // A player's key press or release: to the recording, if there is one, and to the game,
  // under the lock.
  void OnPlayerKey(bool bDown, UINT nChar);
  // Maps the field's 400 x 300 onto a window DC m_nScale times larger.
  void ScaleOnto(HDC hDC) const;

  DECLARE_MESSAGE_MAP()
};
