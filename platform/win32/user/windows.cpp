// The table of live windows.
#include <cstdint>
#include <map>
#include <mutex>

#include "window.h"

namespace {

std::mutex table_mutex;
std::map<uintptr_t, WindowPtr> table;
uintptr_t last_handle = 0;

// Handles step by 2 from an odd base, well away from any small integer a caller might
// pass by mistake, and are not reused until the counter wraps. The base lies above every
// handle of the GDI table (a 32-bit generation above 16 bits of slot), so that a window
// handle passed as a GDI object is no object, as on Windows.
static_assert(sizeof(uintptr_t) >= 8, "window handles lie above the GDI table's 48 bits");
constexpr uintptr_t kHandleBase = (uintptr_t{1} << 48) | 1;

}  // namespace

WindowPtr LookupWindow(HWND hwnd) {
  std::lock_guard lock(table_mutex);
  auto it = table.find(reinterpret_cast<uintptr_t>(hwnd));
  return it == table.end() ? nullptr : it->second;
}

WindowPtr OwnWindow(HWND hwnd) {
  WindowPtr window = LookupWindow(hwnd);
  if (window == nullptr || window->thread != std::this_thread::get_id()) return nullptr;
  return window;
}

WindowPtr WindowFromSdlId(Uint32 id) {
  std::lock_guard lock(table_mutex);
  for (const auto& [handle, window] : table) {
    if (window->sdl_id == id) return window;
  }
  return nullptr;
}

std::vector<WindowPtr> AllWindows() {
  std::lock_guard lock(table_mutex);
  std::vector<WindowPtr> all;
  for (const auto& [handle, window] : table) all.push_back(window);
  return all;
}

WindowPtr FirstWindowWhere(bool (*match)(const Window& window, const void* context), const void* context) {
  std::lock_guard lock(table_mutex);
  for (const auto& [handle, window] : table) {
    if (match(*window, context)) return window;
  }
  return nullptr;
}

HWND AddWindow(const WindowPtr& window) {
  std::lock_guard lock(table_mutex);
  uintptr_t handle;
  do {
    last_handle = last_handle == 0 ? kHandleBase : last_handle + 2;
    handle = last_handle;
  } while (table.count(handle) != 0);
  window->hwnd = reinterpret_cast<HWND>(handle);
  table.emplace(handle, window);
  return window->hwnd;
}

void RemoveWindow(HWND hwnd) {
  std::lock_guard lock(table_mutex);
  table.erase(reinterpret_cast<uintptr_t>(hwnd));
}

BOOL IsWindow(HWND hWnd) { return LookupWindow(hWnd) != nullptr ? TRUE : FALSE; }
