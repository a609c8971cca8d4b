// Window and client rectangles, placement, and the system's metrics.
#include <algorithm>

#include "present_scale.h"
#include "video.h"
#include "window.h"

namespace {

struct Frame {
  int top = 0, left = 0, bottom = 0, right = 0;
};

// What the window manager adds around the client area, in the program's pixels (the
// screen's divided by the window's scale, rounded up); nothing where it does not say (no
// manager, or a window not yet mapped).
Frame FrameOf(const Window& window) {
  Frame f;
  if (SDL_GetWindowBordersSize(window.sdl, &f.top, &f.left, &f.bottom, &f.right) != 0) return Frame{};
  const auto program = [&](int screen) { return (std::max(screen, 0) + window.scale - 1) / window.scale; };
  f.top = program(f.top);
  f.left = program(f.left);
  f.bottom = program(f.bottom);
  f.right = program(f.right);
  return f;
}

}  // namespace

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr || lpRect == nullptr || window->sdl == nullptr) return FALSE;
  int x = 0, y = 0;
  SDL_GetWindowPosition(window->sdl, &x, &y);
  x /= window->scale;
  y /= window->scale;
  const Frame f = FrameOf(*window);
  lpRect->left = x - f.left;
  lpRect->top = y - f.top;
  lpRect->right = x + window->client_width + f.right;
  lpRect->bottom = y + window->client_height + f.bottom;
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  WindowPtr window = LookupWindow(hWnd);
  if (window == nullptr || lpRect == nullptr) return FALSE;
  *lpRect = RECT{0, 0, window->client_width, window->client_height};
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr || window->sdl == nullptr || window->destroying) return FALSE;
  const Frame f = FrameOf(*window);
  if ((uFlags & SWP_NOSIZE) == 0 && !window->shown) {
    // Sized before it is first shown: the screen's scale must fit this client area, not
    // the template's the window was made with.
    const int scale = PresentScale(window->sdl, std::max(cx - f.left - f.right, 1), std::max(cy - f.top - f.bottom, 1));
    if (scale != window->scale) {
      window->scale = scale;
      window->front.Rescale(scale);
    }
  }
  const int scale = window->scale;
  if ((uFlags & SWP_NOMOVE) == 0) SDL_SetWindowPosition(window->sdl, (X + f.left) * scale, (Y + f.top) * scale);
  if ((uFlags & SWP_NOSIZE) == 0) {
    const int width = std::clamp(cx - f.left - f.right, 1, 16384 / scale);
    const int height = std::clamp(cy - f.top - f.bottom, 1, 16384 / scale);
    SDL_SetWindowSize(window->sdl, width * scale, height * scale);
    if (!window->front.Resize(width, height)) return FALSE;
    window->client_width = width;
    window->client_height = height;
    window->invalid = true;
  }
  if ((uFlags & SWP_HIDEWINDOW) != 0) ShowWindow(hWnd, SW_HIDE);
  if ((uFlags & SWP_SHOWWINDOW) != 0) ShowWindow(hWnd, SW_SHOW);
  // Only the top of the z-order is offered, and only a visible window can be raised.
  if ((uFlags & SWP_NOZORDER) == 0 && hWndInsertAfter == HWND_TOP && window->shown && (uFlags & SWP_NOACTIVATE) == 0) {
    SDL_RaiseWindow(window->sdl);
  }
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      SDL_DisplayMode mode;
      if (!VideoRunning() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
      return nIndex == SM_CXSCREEN ? mode.w : mode.h;
    }
    default: return 0;
  }
}
