#include "video.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "display_reason.h"
#include "wayland_locks.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "x11_window.h"

namespace {

// Held while SDL is brought up or down and while another thread pushes an event, so a
// push never meets a subsystem half shut down.
std::mutex video_mutex;
bool video_up = false;  // under video_mutex
int windows_open = 0;   // window's thread
std::atomic<Uint32> first_event{0};

// False when the event is not in the queue: video down, or SDL's queue full.
bool Push(Uint32 type, HWND hwnd) {
  std::lock_guard lock(video_mutex);
  if (!video_up || type == 0) return false;
  SDL_Event event = {};
  event.type = type;
  event.user.data1 = hwnd;
  return SDL_PushEvent(&event) == 1;
}

constexpr char kNoDisplay[] = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one)";

std::vector<std::string> SplitDrivers(const std::string& list) {
  std::vector<std::string> names;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    if (comma > at) names.push_back(list.substr(at, comma - at));
    at = comma + 1;
  }
  return names;
}

// The drivers to try, in order. A driver asked for by name is tried alone; otherwise X11
// where an X display is named (the default where both are), then Wayland where a Wayland
// display is. Without either SDL would probe every driver and settle on one that shows
// nothing.
std::vector<std::string> DriversToTry() {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') return SplitDrivers(asked);
  std::vector<std::string> drivers;
  const char* x = SDL_getenv("DISPLAY");
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if (x != nullptr && *x != '\0') drivers.push_back("x11");
  if (wayland != nullptr && *wayland != '\0') drivers.push_back("wayland");
  return drivers;
}

// Whether SDL knows the pixel format of every display's desktop: its own framebuffer
// writes only pixels of a format it knows (on X11 not a screen of 10 bits a channel, nor
// one with a colour map).
bool DesktopFormatsKnown() {
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(i, &mode) != 0 || mode.format == SDL_PIXELFORMAT_UNKNOWN) return false;
  }
  return displays > 0;
}

// How the window surface is made, set before the first one (SDL settles it then, for as
// long as video is up). Wayland has no framebuffer of SDL's own, so there the surface is
// a texture, OpenGL ES's being the cheaper. Every other driver uses its own framebuffer:
// on X11 a shared-memory image, an order of magnitude cheaper than a texture; the
// offscreen one of the tests a block of memory. Where that framebuffer cannot write the
// screen's pixels (X11 at 30 bits) SDL's own choice, a texture, is left to show them.
void ChoosePresentPath(const char* driver) {
  const bool wayland = SDL_strcasecmp(driver, "wayland") == 0;
  if (wayland)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "opengles2");
  else if (DesktopFormatsKnown())
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  else
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
}

// On Wayland the window's app_id names the desktop entry, so that a dock shows the game's
// icon for the window; SDL would take the program's name, which names no entry there. (On
// X11 the program's name is the WM_CLASS, and the entry's StartupWMClass names it.) One
// the player set stays.
void NameTheApp() { SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", PELLUX_APP_ID, 0); }

// SDL's events, started once and kept for the rest of the run, put its handlers for
// SIGINT and SIGTERM in place (where no other handler is), and its handlers stay with
// them: a signal after the window is gone is a quit nobody reads, and the recording is
// finished whole.
void StartEvents() {
  static const bool events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  static_cast<void>(events);
}

// The program's handlers of the quit signals give way to SDL's (win32/kernel.h). SDL
// first makes its D-Bus connection, whichever part it starts (none here), and that may
// start a launcher process, which must not inherit the signals blocked: it comes first.
void HandOverQuitSignals() {
  SDL_InitSubSystem(0);
  Win32HandOverQuitSignals(StartEvents);
}

// Starts SDL's video on the first driver that reaches its display; otherwise *error says
// what was tried and why each failed.
bool StartVideo(std::string* error) {
  NameTheApp();
  HandOverQuitSignals();
  const std::vector<std::string> drivers = DriversToTry();
  if (drivers.empty()) {
    *error = kNoDisplay;
    return false;
  }
  const bool asked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  std::string reasons;
  for (const std::string& driver : drivers) {
    std::string reason;
    if (drivers.size() == 1 || !asked) {
      if (DisplayCertainlyUnreachable(driver, &reason)) {
        reasons += (reasons.empty() ? "" : "; ") + reason;
        continue;
      }
    }
    if (SDL_strcasecmp(driver.c_str(), "x11") == 0 || asked) X11InstallErrorHandlers();
    // An explicit SDL_VIDEODRIVER stays in charge; otherwise the hint picks the driver.
    if (!asked) SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.c_str());
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (!asked) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started == 0) {
      // With no display at all SDL may still fall back on a driver that shows nothing;
      // only a driver asked for by name may be one (the tests ask for offscreen).
      const char* current = SDL_GetCurrentVideoDriver();
      const std::string name = current != nullptr ? current : "";
      const bool invisible = name == "offscreen" || name == "dummy" || name == "evdev";
      if (invisible && !(asked && SDL_strcasecmp(SDL_getenv("SDL_VIDEODRIVER"), name.c_str()) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = kNoDisplay;
        return false;
      }
      ChoosePresentPath(name.c_str());
      error->clear();
      return true;
    }
    if (asked && drivers.size() > 1) {
      // SDL tried the list itself, and says only that none is there: say for each driver
      // of the list why it failed.
      const std::string sdl_reason = SDL_GetError();
      for (const std::string& listed : drivers)
        reasons += (reasons.empty() ? "" : "; ") + DisplayFailure(listed, sdl_reason);
      *error = reasons;
      return false;
    }
    if (!reasons.empty()) reasons += "; ";
    reasons += DisplayFailure(driver, SDL_GetError());
  }
  *error = reasons;
  return false;
}

}  // namespace

bool VideoAcquire(std::string* error) {
  if (windows_open == 0) {
    std::lock_guard lock(video_mutex);
    if (!StartVideo(error)) return false;
    if (first_event == 0) {
      const Uint32 first = SDL_RegisterEvents(2);
      if (first != static_cast<Uint32>(-1)) first_event = first;
    }
    video_up = true;
  }
  ++windows_open;
  return true;
}

void VideoRelease() {
  if (windows_open == 0 || --windows_open > 0) return;
  std::lock_guard lock(video_mutex);
  WaylandStopWatchingLocks();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_up = false;
}

bool VideoRunning() { return windows_open > 0; }

Uint32 PresentEventType() { return first_event; }
Uint32 WakeEventType() { return first_event == 0 ? 0 : first_event + 1; }

bool RequestPresent(HWND hwnd) { return Push(PresentEventType(), hwnd); }
void WakeWindowThread() { Push(WakeEventType(), nullptr); }
