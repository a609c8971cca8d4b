#include "x11_window.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

namespace {

bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return *display != nullptr;
}

}  // namespace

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
