// Dialog windows: made from a template, shown after WM_INITDIALOG, and destroyed.
#include <algorithm>
#include <string>

#include "present_scale.h"
#include "video.h"
#include "wayland_locks.h"
#include "win32/dialog_template.h"
#include "win32/kernel.h"
#include "win32/kernel/last_error.h"
#include "win32/kernel/utf8.h"
#include "win32/res/module.h"
#include "win32/styles.h"
#include "window.h"
#include "x11_window.h"

namespace {

// Dialog units are quarters of the font's average character width and eighths of its
// height. At 96 dots per inch a font of p points has a line of about p * 5 / 3 pixels
// (9 points: 15) and characters about half as wide (7); the system font without
// DS_SETFONT is 8 x 16. OnInitDialog of the game replaces the size anyway.
struct BaseUnits {
  int x;
  int y;
};

BaseUnits UnitsOf(const DialogTemplate& dlg) {
  if ((dlg.style & DS_SETFONT) == 0 || dlg.pointsize == 0) return {8, 16};
  const int points = std::min<int>(dlg.pointsize, 72);
  const int height = (points * 5 + 1) / 3;
  return {std::max(1, height / 2), height};
}

// Keeps a broken template from asking for an absurd window.
int Pixels(int units, int base, int per) { return std::clamp(units * base / per, 1, 8192); }

// A fixed-size window unless the style asks for a sizing border; minimise and maximise
// boxes are not offered either way (a fixed-size window gets none from the manager).
Uint32 SdlFlags(const DialogTemplate& dlg) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if ((dlg.style & WS_CAPTION) != WS_CAPTION && (dlg.style & WS_DLGFRAME) == 0) flags |= SDL_WINDOW_BORDERLESS;
  if ((dlg.style & WS_THICKFRAME) != 0) flags |= SDL_WINDOW_RESIZABLE;
  if ((dlg.exStyle & WS_EX_TOOLWINDOW) != 0) flags |= SDL_WINDOW_SKIP_TASKBAR;
  return flags;
}

HWND Fail(DWORD code, const std::string& reason) {
  SetLastErrorWithText(code, reason);
  return nullptr;
}

}  // namespace

HWND CreateDialogIndirectParamA(HINSTANCE, LPCDLGTEMPLATEA lpTemplate, HWND, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  // The template is read no further than the resources that hold it.
  const size_t available = lpTemplate == nullptr ? 0 : Win32ModuleBytesFrom(lpTemplate);
  if (available == 0) return Fail(ERROR_INVALID_PARAMETER, "the dialog template is not in a module's resources");
  DialogTemplate dlg;
  const DWORD size = static_cast<DWORD>(std::min<size_t>(available, 0xFFFFFFFFu));
  if (!Win32ParseDialogTemplate(reinterpret_cast<const BYTE*>(lpTemplate), size, &dlg)) {
    return Fail(ERROR_INVALID_DATA, "the dialog template is not a valid extended dialog template");
  }
  if (!dlg.menu.empty()) return Fail(ERROR_INVALID_DATA, "dialog templates with a menu are not supported");

  std::string error;
  if (!VideoAcquire(&error)) return Fail(ERROR_DEVICE_NOT_AVAILABLE, error);

  const BaseUnits units = UnitsOf(dlg);
  const int width = Pixels(dlg.cx, units.x, 4);
  const int height = Pixels(dlg.cy, units.y, 8);
  const int x = dlg.x * units.x / 4;
  const int y = dlg.y * units.y / 8;
  auto window = std::make_shared<Window>();
  window->thread = std::this_thread::get_id();
  window->style = dlg.style;
  window->ex_style = dlg.exStyle;
  window->dlgproc = lpDialogFunc;
  window->sdl = SDL_CreateWindow(w32::Utf16ToUtf8(dlg.title).c_str(), x, y, width, height, SdlFlags(dlg));
  if (window->sdl == nullptr) {
    error = SDL_GetError();
    VideoRelease();
    return Fail(ERROR_DEVICE_NOT_AVAILABLE, error.empty() ? "the window could not be created" : error);
  }
  window->scale = PresentScale(window->sdl, width, height);
  if (window->scale > 1) SDL_SetWindowSize(window->sdl, width * window->scale, height * window->scale);
  int client_width = width, client_height = height;
  SDL_GetWindowSize(window->sdl, &client_width, &client_height);
  client_width = std::max(client_width / window->scale, 1);
  client_height = std::max(client_height / window->scale, 1);
  window->client_width = client_width;
  window->client_height = client_height;
  if (!window->front.Create(client_width, client_height)) {
    SDL_DestroyWindow(window->sdl);
    VideoRelease();
    return Fail(ERROR_NOT_ENOUGH_MEMORY, "no memory for the window's pixels");
  }
  // On a local X server the frames go out through shared memory of our own, and SDL's
  // window surface (another image of the window's size) is never made.
  window->front.AttachWindow(window->sdl, window->scale);
  window->sdl_id = SDL_GetWindowID(window->sdl);
  WaylandWatchLocks(window->sdl);
  X11SetFrameWish(window->sdl, FrameWishOf(dlg.style));  // SDL asks for every box
  SDL_StopTextInput();                                   // keys only; no character messages, no input method

  const HWND hwnd = AddWindow(window);
  CallWindow(window, WM_INITDIALOG, 0, dwInitParam);
  if (!IsWindow(hwnd)) return nullptr;  // the dialog destroyed itself while starting
  // Some drivers give no window surface for some settings (Wayland without a texture);
  // a window that could never show a frame is a failure to report, not a silent run.
  // Asked only now that the dialog has its size: a texture made for the template's size
  // and then resized has crashed Mesa's software renderer under Wayland.
  // Where the frames go out through shared memory the surface is never needed nor made.
  SDL_ClearError();  // only what the surface's making says counts
  if (!window->front.PresentsItself() && SDL_GetWindowSurface(window->sdl) == nullptr) {
    error = SDL_GetError();
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "video";
    DestroyWindow(hwnd);
    return Fail(ERROR_DEVICE_NOT_AVAILABLE, "the " + driver + " driver gives the window no surface to draw on" +
                                                (error.empty() ? std::string() : " (" + error + ")"));
  }
  if ((dlg.style & WS_VISIBLE) != 0) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr || window->destroying) return FALSE;
  window->destroying = true;
  // Off the screen first, as on Windows: whatever is drawn from here on is never seen.
  SDL_HideWindow(window->sdl);
  window->shown = false;
  CallWindow(window, WM_DESTROY, 0, 0);
  CallWindow(window, WM_NCDESTROY, 0, 0);
  window->front.Destroy();  // waits for a DC another thread still holds
  RemoveWindow(hWnd);
  PurgeMessages(hWnd);
  SDL_DestroyWindow(window->sdl);
  window->sdl = nullptr;
  VideoRelease();
  return TRUE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr) return FALSE;
  const bool was_shown = window->shown;
  if (nCmdShow == SW_HIDE) {
    SDL_HideWindow(window->sdl);
    window->shown = false;
  } else if (!window->destroying && !was_shown) {
    SDL_ShowWindow(window->sdl);
    window->shown = true;
    window->invalid = true;
  }
  return was_shown ? TRUE : FALSE;
}

BOOL EndDialog(HWND hDlg, INT_PTR nResult) {
  WindowPtr window = OwnWindow(hDlg);
  if (window == nullptr) return FALSE;
  window->dialog_result = nResult;
  window->dialog_ended = true;
  return TRUE;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr) return 0;
  LONG_PTR* slot = nullptr;
  switch (nIndex) {
    case GWLP_USERDATA: slot = &window->user_data; break;
    case DWLP_MSGRESULT: slot = &window->msg_result; break;
    case DWLP_USER: slot = &window->dlg_user; break;
    default: return 0;
  }
  const LONG_PTR previous = *slot;
  *slot = dwNewLong;
  return previous;
}

void PresentWindow(Window& window) {
  if (window.sdl == nullptr || window.destroying) return;
  window.front.Present(window.sdl);
}
