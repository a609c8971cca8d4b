#include "test_dialog.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "window.h"

BEGIN_MESSAGE_MAP(TestDialog, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_DESTROY()
END_MESSAGE_MAP()

TestDialog::TestDialog(UINT nIDTemplate) : CDialog(nIDTemplate) {
  m_hIcon = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_GAME), RT_GROUP_ICON), MAKEINTRESOURCE(IDI_GAME));
}

INT_PTR TestDialog::RunModal(std::chrono::milliseconds limit) {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, limit, [&] { return finished; })) {
      if (HWND hwnd = m_hWndSeen.load()) PostMessageA(hwnd, WM_TEST_TIMEOUT, 0, 0);
    }
  });
  const INT_PTR result = DoModal();
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_all();
  watchdog.join();
  return result;
}

Uint32 TestDialog::SdlId() const {
  WindowPtr window = LookupWindow(m_hWnd);
  return window == nullptr ? 0 : window->sdl_id;
}

SDL_Window* TestDialog::Sdl() const { return SDL_GetWindowFromID(SdlId()); }

BOOL TestDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_hWndSeen = m_hWnd;
  hidden_during_init = (SDL_GetWindowFlags(Sdl()) & SDL_WINDOW_HIDDEN) != 0;
  big_icon_before = SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  small_icon_before = SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // The game's sizing: keep the frame, make the client area 400 x 300, stay in place.
  RECT rcWindow, rcClient;
  GetWindowRect(&rcWindow);
  GetClientRect(&rcClient);
  window_before = rcWindow;
  const int cx = (rcWindow.right - rcWindow.left) - (rcClient.right - rcClient.left) + 400;
  const int cy = (rcWindow.bottom - rcWindow.top) - (rcClient.bottom - rcClient.top) + 300;
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE);
  GetWindowRect(&window_after);
  GetClientRect(&client_after);

  if (on_init) on_init(*this);
  return TRUE;
}

BOOL TestDialog::PreTranslateMessage(MSG* pMsg) {
  seen.push_back(*pMsg);
  if (on_message) on_message(*this, *pMsg);
  if (pMsg->message == WM_TEST_TIMEOUT) {
    EndDialog(static_cast<int>(kTimedOut));
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
    keys.push_back(*pMsg);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void TestDialog::OnOK() {
  ++oks;
  CDialog::OnOK();
}

void TestDialog::OnCancel() {
  ++cancels;
  CDialog::OnCancel();
}

void TestDialog::OnPaint() {
  CPaintDC dc(this);
  ++paints;
  if (on_paint) on_paint(*this, dc);
}

HCURSOR TestDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void TestDialog::OnDestroy() {
  ++destroys;
  if (on_destroy) on_destroy(*this);
  CDialog::OnDestroy();
}

std::vector<MSG> Only(const std::vector<MSG>& all, UINT message) {
  std::vector<MSG> some;
  for (const MSG& msg : all) {
    if (msg.message == message) some.push_back(msg);
  }
  return some;
}
