#include "wayland_locks.h"

#include <SDL_syswm.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <mutex>

namespace {

// An XKB keymap puts the eight real modifiers first, in the core protocol's order (Shift,
// Lock, Control, Mod1 to Mod5), and Num Lock locks Mod2.
constexpr uint32_t kNumLockMask = 1u << 4;

// Our objects live on a queue of their own, so that SDL's dispatching never runs our
// listeners and ours never runs SDL's: SDL reads the socket, we dispatch what came for us.
struct Watch {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* wrapper = nullptr;  // the display as a proxy on our queue
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  wl_keyboard* keyboard = nullptr;
  bool told = false;
  bool num_lock = false;
};

std::mutex watch_mutex;
Watch watch;

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t locked, uint32_t) {
  watch.told = true;
  watch.num_lock = (locked & kNumLockMask) != 0;
}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener keyboard_listener = {OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

void OnCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) == 0 || watch.keyboard != nullptr) return;
  watch.keyboard = wl_seat_get_keyboard(seat);
  wl_keyboard_add_listener(watch.keyboard, &keyboard_listener, nullptr);
}
void OnSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener seat_listener = {OnCapabilities, OnSeatName};

// The first seat, as SDL takes the first.
void OnGlobal(void*, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (watch.seat != nullptr || std::strcmp(interface, wl_seat_interface.name) != 0) return;
  watch.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  wl_seat_add_listener(watch.seat, &seat_listener, nullptr);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener registry_listener = {OnGlobal, OnGlobalRemove};

}  // namespace

void WaylandWatchLocks(SDL_Window* window) {
  std::lock_guard lock(watch_mutex);
  if (watch.display != nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  if (info.info.wl.display == nullptr) return;
  watch.display = info.info.wl.display;
  watch.queue = wl_display_create_queue(watch.display);
  watch.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(watch.display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(watch.wrapper), watch.queue);
  watch.registry = wl_display_get_registry(watch.wrapper);
  wl_registry_add_listener(watch.registry, &registry_listener, nullptr);
  // The seat, then its keyboard; the locks come when the keyboard enters a window.
  wl_display_roundtrip_queue(watch.display, watch.queue);
  wl_display_roundtrip_queue(watch.display, watch.queue);
}

Uint16 WaylandModifiers(Uint16 mod) {
  std::lock_guard lock(watch_mutex);
  if (watch.display == nullptr) return mod;
  wl_display_dispatch_queue_pending(watch.display, watch.queue);
  if (!watch.told) return mod;
  return static_cast<Uint16>(watch.num_lock ? (mod | KMOD_NUM) : (mod & ~KMOD_NUM));
}

void WaylandStopWatchingLocks() {
  std::lock_guard lock(watch_mutex);
  if (watch.display == nullptr) return;
  if (watch.keyboard != nullptr) wl_keyboard_destroy(watch.keyboard);
  if (watch.seat != nullptr) wl_seat_destroy(watch.seat);
  wl_registry_destroy(watch.registry);
  wl_proxy_wrapper_destroy(watch.wrapper);
  wl_event_queue_destroy(watch.queue);
  watch = Watch();
}
