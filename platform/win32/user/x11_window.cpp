#include "x11_window.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display_lost.h"
#include "win32/styles.h"

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return *display != nullptr;
}

constexpr int kSendEventRequest = 25;  // X_SendEvent (its header clashes with BOOL)

// A wake-up sent to a window that is gone as the game closes is forgiven. Any other
// error on SDL's connection (the presenter's connection watches its own) is one the game
// cannot go on from, such as its window destroyed by another program: it ends the game as
// Xlib's own handler would, with status 1, but once and in one line.
int EndOnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == kSendEventRequest) return 0;
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  char message[256];
  std::snprintf(message, sizeof message, "error from the X server %s: %s, request %d.%d", DisplayString(display), text,
                error->request_code, error->minor_code);
  EndForLostDisplay(message);
}

int EndOnLostServer(Display* display) {
  char message[192];
  std::snprintf(message, sizeof message, "lost the connection to the X server %s", DisplayString(display));
  EndForLostDisplay(message);
}

}  // namespace

void X11InstallErrorHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(EndOnXError);
  XSetIOErrorHandler(EndOnLostServer);
}

bool X11DesktopDpi(SDL_Window* window, double* dpi) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  // The resource database as xrdb left it on the root window: lines of "name:\tvalue".
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return false;
  static constexpr char kName[] = "Xft.dpi:";
  for (const char* line = resources; line != nullptr && *line != '\0';) {
    if (std::strncmp(line, kName, sizeof kName - 1) == 0) {
      char* end = nullptr;
      const double value = std::strtod(line + sizeof kName - 1, &end);
      if (end != line + sizeof kName - 1 && value > 0 && value < 10000) {
        *dpi = value;
        return true;
      }
      return false;
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  return false;
}

bool X11ScreenDpi(SDL_Window* window, double* dpi) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  const int screen = DefaultScreen(display);
  const int mm = DisplayWidthMM(display, screen);
  if (mm <= 0) return false;
  *dpi = DisplayWidth(display, screen) * 25.4 / mm;
  return true;
}

bool X11SetIcons(SDL_Window* window, const std::vector<IconImage>& images) {
  Display* display;
  Window xwindow;
  if (images.empty() || !X11Of(window, &display, &xwindow)) return false;
  // Width, height, then the pixels, image after image; a 32-bit property travels as
  // longs on the client side, whatever their size.
  std::vector<long> data;
  for (const IconImage& image : images) {
    data.push_back(image.width);
    data.push_back(image.height);
    for (int i = 0; i < image.width * image.height; ++i) data.push_back(static_cast<long>(image.argb[i]));
  }
  const Atom net_wm_icon = XInternAtom(display, "_NET_WM_ICON", False);
  XChangeProperty(display, xwindow, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
  XFlush(display);
  return true;
}

bool X11SetFrameWish(SDL_Window* window, const FrameWish& wish) {
  Display* display;
  Window xwindow;
  if (!X11Of(window, &display, &xwindow)) return false;
  // The Motif hints: which fields count, the functions offered, the decorations drawn.
  enum : long { kFunctions = 1, kDecorations = 2 };
  enum : long { kFuncResize = 2, kFuncMove = 4, kFuncMinimize = 8, kFuncMaximize = 16, kFuncClose = 32 };
  enum : long {
    kDecorBorder = 2,
    kDecorResize = 4,
    kDecorTitle = 8,
    kDecorMenu = 16,
    kDecorMinimize = 32,
    kDecorMaximize = 64
  };
  long functions = kFuncMove;
  long decorations = kDecorBorder;
  if (wish.close) functions |= kFuncClose;
  if (wish.minimize) functions |= kFuncMinimize, decorations |= kDecorMinimize;
  if (wish.maximize) functions |= kFuncMaximize, decorations |= kDecorMaximize;
  if (wish.resize) functions |= kFuncResize, decorations |= kDecorResize;
  if (wish.title) decorations |= kDecorTitle;
  if (wish.menu) decorations |= kDecorMenu;
  long hints[5] = {kFunctions | kDecorations, functions, decorations, 0, 0};
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, xwindow, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(hints), 5);
  XFlush(display);
  return true;
}

FrameWish FrameWishOf(DWORD style) {
  const bool caption = (style & WS_CAPTION) == WS_CAPTION;
  const bool sysmenu = caption && (style & WS_SYSMENU) != 0;
  return FrameWish{caption,
                   sysmenu,
                   sysmenu,
                   sysmenu && (style & WS_MINIMIZEBOX) != 0,
                   sysmenu && (style & WS_MAXIMIZEBOX) != 0,
                   (style & WS_THICKFRAME) != 0};
}
