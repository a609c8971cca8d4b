#include "video.h"

#include <atomic>
#include <mutex>

#include "win32/user.h"

namespace {

// Held while SDL is brought up or down and while another thread pushes an event, so a
// push never meets a subsystem half shut down.
std::mutex video_mutex;
bool video_up = false;     // under video_mutex
int windows_open = 0;      // window's thread
std::atomic<Uint32> first_event{0};

void Push(Uint32 type, HWND hwnd) {
  std::lock_guard lock(video_mutex);
  if (!video_up || type == 0) return;
  SDL_Event event = {};
  event.type = type;
  event.user.data1 = hwnd;
  SDL_PushEvent(&event);  // a full queue drops it; the next frame asks again
}

// Without a display named and without a driver asked for, SDL would probe every driver
// (Wayland's prints its own complaint) and settle on one that shows nothing.
bool HasADisplay(std::string* error) {
  error->clear();
  if (SDL_getenv("SDL_VIDEODRIVER") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr) return true;
  if (const char* x = SDL_getenv("DISPLAY")) {
    // An X display and no Wayland one: X11 alone, so that a display that cannot be
    // reached is reported as such rather than papered over by another driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    *error = std::string("cannot connect to the X display '") + x + "'";
    return true;
  }
  *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one)";
  return false;
}

// With no display SDL falls back on its offscreen driver, and the game would run in a
// window nobody can see. Only a driver asked for by name (tests ask for offscreen) may
// be one that shows nothing.
bool ShowsAWindow(std::string* error) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  std::string name = driver;
  if (name != "offscreen" && name != "dummy" && name != "evdev") return true;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && SDL_strcasecmp(asked, driver) == 0) return true;
  *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY names one)";
  return false;
}

}  // namespace

bool VideoAcquire(std::string* error) {
  if (windows_open == 0) {
    std::lock_guard lock(video_mutex);
    // The window surface through SDL's own framebuffer (on X11 a shared-memory image),
    // not a software GL texture: an order of magnitude cheaper per present.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!HasADisplay(error)) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      if (error->empty()) *error = SDL_GetError();
      if (error->empty()) *error = "the video subsystem could not start";
      return false;
    }
    if (!ShowsAWindow(error)) {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    error->clear();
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
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_up = false;
}

bool VideoRunning() { return windows_open > 0; }

Uint32 PresentEventType() { return first_event; }
Uint32 WakeEventType() { return first_event == 0 ? 0 : first_event + 1; }

void RequestPresent(HWND hwnd) { Push(PresentEventType(), hwnd); }
void WakeWindowThread() { Push(WakeEventType(), nullptr); }
