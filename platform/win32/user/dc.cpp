// The window's device contexts: GetDC/ReleaseDC from any thread, BeginPaint/EndPaint on
// the window's.
#include <vector>

#include "video.h"
#include "window.h"

namespace {

struct HeldDc {
  WindowPtr window;  // keeps the lock alive even if the window goes meanwhile
  HDC dc;
};

// The DCs this thread holds; a DC can only be given back by the thread that got it.
thread_local std::vector<HeldDc> held;

}  // namespace

HDC GetDC(HWND hWnd) {
  WindowPtr window = LookupWindow(hWnd);
  if (window == nullptr) return nullptr;
  HDC dc = window->front.Lock();
  if (dc == nullptr) return nullptr;
  held.push_back({window, dc});
  return dc;
}

int ReleaseDC(HWND hWnd, HDC hDC) {
  for (auto it = held.rbegin(); it != held.rend(); ++it) {
    if (it->dc != hDC || it->window->hwnd != hWnd) continue;
    WindowPtr window = std::move(it->window);
    held.erase(std::next(it).base());
    window->front.Unlock(hWnd);
    return 1;
  }
  return 0;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr || lpPaint == nullptr) return nullptr;
  window->invalid = false;
  *lpPaint = PAINTSTRUCT{};
  lpPaint->hdc = window->front.BeginPaint();
  lpPaint->rcPaint = RECT{0, 0, window->client_width, window->client_height};
  return lpPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr || lpPaint == nullptr || lpPaint->hdc == nullptr) return FALSE;
  window->front.EndPaint();
  PresentWindow(*window);
  return TRUE;
}
