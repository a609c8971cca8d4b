#include "display_lost.h"

#include <SDL_syswm.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_reason.h"

void EndForLostDisplay(const char* message) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (!ending.test_and_set()) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message);
    std::_Exit(1);
  }
  for (;;) pause();
}

void EndIfCompositorLost(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  if (info.info.wl.display == nullptr || wl_display_get_error(info.info.wl.display) == 0) return;
  const std::string message = "lost the connection to the Wayland compositor " + WaylandDisplayName();
  EndForLostDisplay(message.c_str());
}
