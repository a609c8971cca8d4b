#include "display_reason.h"

#include <SDL.h>
#include <sys/stat.h>
#include <wayland-client.h>

#include <cstring>

namespace {

bool IsSocket(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

std::string Env(const char* name) {
  const char* value = SDL_getenv(name);
  return value != nullptr ? value : "";
}

// DISPLAY is [host]:number[.screen]; a local server listens on a socket named for its
// number in the X11 socket folder.
std::string X11Failure() {
  const std::string display = Env("DISPLAY");
  if (display.empty()) return "cannot connect to an X display (DISPLAY is not set)";
  std::string text = "cannot connect to the X display '" + display + "'";
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return text + " (not a display name: it has no ':')";
  const std::string host = display.substr(0, colon);
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    return text + " (not a display name: no display number after ':')";
  }
  if (host.empty() || host == "unix") {
    if (!IsSocket("/tmp/.X11-unix/X" + number)) return text + " (no X server is running on it)";
    // A screen the server lacks fails as a refusal does.
    const size_t dot = display.find('.', colon);
    if (dot != std::string::npos && dot + 1 < display.size() && display.substr(dot + 1) != "0") {
      return text + " (the X server refused the connection, or has no screen " + display.substr(dot + 1) + ")";
    }
    return text + " (the X server refused the connection)";
  }
  return text + " (no answer from " + host + ")";
}

// WAYLAND_DISPLAY is a socket name in XDG_RUNTIME_DIR, or an absolute path. Empty when
// the socket is there.
std::string WaylandSocketMissing() {
  const std::string name = WaylandDisplayName();
  std::string text = "cannot connect to the Wayland display '" + name + "'";
  std::string path = name;
  if (name[0] != '/') {
    const std::string dir = Env("XDG_RUNTIME_DIR");
    if (dir.empty()) return text + " (XDG_RUNTIME_DIR is not set)";
    path = dir + "/" + name;
  }
  if (!IsSocket(path)) return text + " (no compositor is listening: " + path + " is not a socket)";
  return "";
}

// SDL 2.26's Wayland driver crashes as it starts on a compositor that offers no seat (a
// headless one with no input device), so a short connection of our own asks for the
// compositor's globals first. Empty when there is a seat, when the connection fails (SDL
// then says why), and for a socket handed over in WAYLAND_SOCKET, which only one
// connection can take.
void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_seat_interface.name) == 0) *static_cast<bool*>(data) = true;
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kSeatProbe = {OnGlobal, OnGlobalRemove};

std::string WaylandSeatMissing() {
  if (!Env("WAYLAND_SOCKET").empty()) return "";
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return "";
  bool seat = false;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kSeatProbe, &seat);
  const bool answered = wl_display_roundtrip(display) >= 0;
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered || seat) return "";
  return "cannot use the Wayland display '" + WaylandDisplayName() +
         "' (the compositor offers no seat: no keyboard to play with)";
}

// SDL draws a Wayland window through OpenGL ES 2 (video.cpp), and 2.26 crashes as it
// makes the window's texture where EGL loads and the OpenGL ES 2 library does not.
std::string WaylandGlesMissing() {
  static constexpr char kGles[] = "libGLESv2.so.2";  // the name SDL loads
  if (void* gles = SDL_LoadObject(kGles)) {
    SDL_UnloadObject(gles);
    return "";
  }
  return "cannot draw on the Wayland display '" + WaylandDisplayName() +
         "' (no OpenGL ES 2 library: " + std::string(kGles) + " cannot be loaded)";
}

std::string WaylandFailure() {
  const std::string missing = WaylandSocketMissing();
  if (!missing.empty()) return missing;
  return "cannot connect to the Wayland display '" + WaylandDisplayName() + "' (the compositor refused the connection)";
}

}  // namespace

std::string WaylandDisplayName() {
  const std::string name = Env("WAYLAND_DISPLAY");
  return name.empty() ? "wayland-0" : name;  // what the Wayland library tries without one
}

std::string DisplayFailure(const std::string& driver, const std::string& sdl_reason) {
  if (SDL_strcasecmp(driver.c_str(), "x11") == 0) return X11Failure();
  if (SDL_strcasecmp(driver.c_str(), "wayland") == 0) return WaylandFailure();
  if (!sdl_reason.empty()) return sdl_reason;
  return "the video driver '" + driver + "' could not start";
}

bool DisplayCertainlyUnreachable(const std::string& driver, std::string* reason) {
  if (SDL_strcasecmp(driver.c_str(), "wayland") != 0) return false;
  *reason = WaylandSocketMissing();
  if (reason->empty()) *reason = WaylandSeatMissing();
  if (reason->empty()) *reason = WaylandGlesMissing();
  return !reason->empty();
}
