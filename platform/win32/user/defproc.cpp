// Window procedures: the dialog procedure first, then the dialog's and the window's
// default handling of what it leaves.
#include <algorithm>
#include <vector>

#include "window.h"
#include "x11_window.h"

namespace {

constexpr LPARAM kAltHeld = LPARAM(1) << 29;

// Every image the window's icons hold, largest first, without two of a size: the big
// icon's group, then the small one's.
std::vector<IconImage> IconImages(const Window& window) {
  std::vector<IconImage> images;
  for (HICON icon : {window.icon_big, window.icon_small}) {
    IconImage image{};
    for (int i = 0; icon != nullptr && Win32GetIconGroupImage(icon, i, &image.width, &image.height, &image.argb); ++i) {
      const bool seen = std::any_of(images.begin(), images.end(), [&](const IconImage& other) {
        return other.width == image.width && other.height == image.height;
      });
      if (!seen) images.push_back(image);
    }
  }
  std::stable_sort(images.begin(), images.end(),
                   [](const IconImage& a, const IconImage& b) { return a.width * a.height > b.width * b.height; });
  return images;
}

// SDL gives the window manager one image, the big icon's; on X11 every image of both
// icons goes on as well, so that the manager shows the one drawn for the size it needs.
void ShowIcon(Window& window) {
  HICON icon = window.icon_big != nullptr ? window.icon_big : window.icon_small;
  int width = 0, height = 0;
  const DWORD* argb = nullptr;
  if (icon == nullptr || !Win32GetIconPixels(icon, &width, &height, &argb)) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<DWORD*>(argb), width, height, 32, width * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window.sdl, surface);
  SDL_FreeSurface(surface);
  X11SetIcons(window.sdl, IconImages(window));
}

LRESULT SetIcon(Window& window, WPARAM which, HICON icon) {
  HICON& slot = which == ICON_BIG ? window.icon_big : window.icon_small;
  HICON previous = slot;
  slot = icon;
  ShowIcon(window);
  return reinterpret_cast<LRESULT>(previous);
}

// Messages whose dialog-procedure result is the message's result itself.
bool ReturnsDirectly(UINT msg) { return msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON; }

}  // namespace

LRESULT CallWindow(const WindowPtr& window, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window is kept alive by the caller's reference even if the procedure destroys it.
  if (window->dlgproc != nullptr) {
    const LONG_PTR outer_result = window->msg_result;
    window->msg_result = 0;
    const INT_PTR taken = window->dlgproc(window->hwnd, msg, wParam, lParam);
    const LONG_PTR result = window->msg_result;
    window->msg_result = outer_result;
    if (taken != FALSE) return ReturnsDirectly(msg) ? taken : result;
  }
  return DialogDefault(window->hwnd, msg, wParam, lParam);
}

LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr window = OwnWindow(hDlg);
  return window == nullptr ? 0 : CallWindow(window, Msg, wParam, lParam);
}

LRESULT DialogDefault(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (Msg == WM_CLOSE) {
    // A dialog closes as if its Cancel button were pressed.
    PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  if (Msg == WM_COMMAND) return 0;  // the dialog procedure ends the dialog, or nothing does
  return DefWindowProcA(hDlg, Msg, wParam, lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr) return 0;
  switch (Msg) {
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & kAltHeld) != 0) PostMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE: DestroyWindow(hWnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (BeginPaint(hWnd, &ps) != nullptr) EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_SETICON:
      if (wParam != ICON_BIG && wParam != ICON_SMALL) return 0;
      return SetIcon(*window, wParam, reinterpret_cast<HICON>(lParam));
    case WM_GETICON: return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? window->icon_big : window->icon_small);
    default: return 0;
  }
}

BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd != hDlg || OwnWindow(hDlg) == nullptr) return FALSE;
  if (lpMsg->message != WM_KEYDOWN) return FALSE;
  switch (lpMsg->wParam) {
    case VK_RETURN: SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); return TRUE;
    case VK_ESCAPE: SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); return TRUE;
    case VK_TAB: return TRUE;  // the focus would move to the next control; there are none
    default: return FALSE;
  }
}
