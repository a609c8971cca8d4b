// A dialog on the game's template that records what reaches it, with hooks for each test.
// It sizes its client area as the game does and, like the game, takes every key-down
// and key-up in PreTranslateMessage.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

#include "afx/afxwin.h"
#include "resource.h"

// Ends the dialog with kTimedOut if it is still open after the watchdog's time.
constexpr UINT WM_TEST_TIMEOUT = WM_USER + 100;
constexpr INT_PTR kTimedOut = 99;

class TestDialog : public CDialog {
 public:
  explicit TestDialog(UINT nIDTemplate = IDD_GAME);

  // Runs the dialog; a watchdog ends it with kTimedOut after `limit`.
  INT_PTR RunModal(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

  Uint32 SdlId() const;
  SDL_Window* Sdl() const;

  // Hooks. on_init runs at the end of OnInitDialog (still hidden); on_message sees each
  // message PreTranslateMessage gets, after it is recorded; on_paint runs with the paint DC.
  std::function<void(TestDialog&)> on_init;
  std::function<void(TestDialog&, const MSG&)> on_message;
  std::function<void(TestDialog&, CPaintDC&)> on_paint;
  std::function<void(TestDialog&)> on_destroy;

  // What happened.
  std::vector<MSG> keys;  // key-downs and key-ups taken by PreTranslateMessage
  std::vector<MSG> seen;  // every message PreTranslateMessage got
  int oks = 0;
  int cancels = 0;
  int paints = 0;
  int destroys = 0;
  RECT window_before{}, window_after{}, client_after{};
  bool hidden_during_init = false;
  LRESULT big_icon_before = -1, small_icon_before = -1;
  HICON m_hIcon = nullptr;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnDestroy();

 private:
  std::atomic<HWND> m_hWndSeen{nullptr};

  DECLARE_MESSAGE_MAP()
};

// Messages of one kind in the record, in order.
std::vector<MSG> Only(const std::vector<MSG>& all, UINT message);
