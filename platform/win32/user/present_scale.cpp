#include "present_scale.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "x11_window.h"

namespace {

constexpr int kMaxScale = 8;
constexpr double kBaseDpi = 96.0;

// Digits only, 1 to kMaxScale; 0 for anything else (the program refused it already).
int ScaleFromEnvironment() {
  const char* text = SDL_getenv("PELLUX_SCALE");
  if (text == nullptr || *text == '\0' || std::string(text).size() > 2) return 0;
  int value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = value * 10 + (*c - '0');
  }
  return value >= 1 && value <= kMaxScale ? value : 0;
}

int ScreenScale(SDL_Window* window, int width, int height) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || SDL_strcasecmp(driver, "x11") != 0) return 1;
  const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
  // The desktop's wish first, then the monitor's size as SDL measures it, then the size
  // the X server states for its whole screen (all a virtual server has).
  double dpi = 0;
  float hdpi = 0;
  if (!X11DesktopDpi(window, &dpi)) {
    if (SDL_GetDisplayDPI(display, nullptr, &hdpi, nullptr) == 0 && hdpi > 0) {
      dpi = hdpi;
    } else if (!X11ScreenDpi(window, &dpi)) {
      return 1;
    }
  }
  int scale = ScaleForDpi(dpi);
  // A window larger than the screen helps nobody: step down until it fits.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) == 0 && width > 0 && height > 0) {
    while (scale > 1 && (width * scale > usable.w || height * scale > usable.h)) --scale;
  }
  return scale;
}

}  // namespace

int ScaleForDpi(double dpi) {
  if (!(dpi > 0)) return 1;
  return std::clamp(static_cast<int>(std::floor(dpi / kBaseDpi + 0.25)), 1, kMaxScale);
}

int PresentScale(SDL_Window* window, int width, int height) {
  const int asked = ScaleFromEnvironment();
  return asked != 0 ? asked : ScreenScale(window, width, height);
}
