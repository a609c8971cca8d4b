// The message queue of the window's thread: messages posted from any thread, and SDL's
// events translated into messages as Windows would post them.
#include <algorithm>
#include <bitset>
#include <deque>
#include <mutex>

#include "display_lost.h"
#include "keys.h"
#include "video.h"
#include "wayland_locks.h"
#include "win32/kernel.h"
#include "window.h"

namespace {

constexpr int kWaitBackstopMs = 1000;

std::mutex queue_mutex;
std::deque<MSG> queue;  // under queue_mutex
bool quit_posted = false;
int quit_code = 0;

// The window that last had the keyboard; SDL sends the releases of a keyboard reset with
// no window when the focus has already gone.
HWND focus_window = nullptr;  // window's thread

bool Matches(const MSG& msg, HWND hwnd, UINT first, UINT last) {
  if (hwnd != nullptr && msg.hwnd != hwnd) return false;
  if (first == 0 && last == 0) return true;
  return msg.message >= first && msg.message <= last;
}

void Enqueue(const MSG& msg) {
  std::lock_guard lock(queue_mutex);
  queue.push_back(msg);
}

MSG Message(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  MSG msg = {};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = SDL_GetTicks();
  return msg;
}

WindowPtr KeyboardWindow(Uint32 sdl_id) {
  if (WindowPtr window = WindowFromSdlId(sdl_id)) return window;
  if (WindowPtr window = LookupWindow(focus_window)) return window;
  auto all = AllWindows();
  return all.size() == 1 ? all.front() : nullptr;
}

void TranslateKey(const SDL_KeyboardEvent& key) {
  WindowPtr window = KeyboardWindow(key.windowID);
  if (window == nullptr || window->destroying) return;
  const bool down = key.type == SDL_KEYDOWN;
  UINT vk = VirtualKeyFromSdl(key.keysym.sym, WaylandModifiers(key.keysym.mod));
  const size_t scancode = static_cast<size_t>(key.keysym.scancode);
  if (scancode < window->pressed_as.size()) {
    BYTE& pressed = window->pressed_as[scancode];
    if (pressed != 0) vk = pressed;  // a repeat or the release: the code of the press
    pressed = down ? static_cast<BYTE>(vk) : 0;
  }
  MSG msg;
  if (!KeyMessageFromSdl(window->hwnd, key, vk, &msg)) return;
  Enqueue(msg);
}

// Keys still held when the keyboard goes elsewhere are released, so that none stays
// down in the program while another window has the keys.
void ReleaseHeldKeys(Window& window) {
  std::bitset<256> released;  // two keys held as one code (Left and keypad 4) release it once
  for (BYTE& vk : window.pressed_as) {
    if (vk != 0 && !released[vk]) {
      Enqueue(KeyReleaseMessage(window.hwnd, vk));
      released[vk] = true;
    }
    vk = 0;
  }
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  WindowPtr window = WindowFromSdlId(event.windowID);
  if (window == nullptr || window->destroying) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Enqueue(Message(window->hwnd, WM_CLOSE)); break;
    case SDL_WINDOWEVENT_EXPOSED:
      PresentWindow(*window);  // the last frame at once; WM_PAINT follows
      window->invalid = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const int width = std::max(event.data1 / window->scale, 1);
      const int height = std::max(event.data2 / window->scale, 1);
      if (window->front.Resize(width, height)) {
        window->client_width = width;
        window->client_height = height;
      }
    }
      window->invalid = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focus_window = window->hwnd; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseHeldKeys(*window); break;
    default: break;
  }
}

void Translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      for (const WindowPtr& window : AllWindows()) {
        EndIfCompositorLost(window->sdl);
        if (!window->destroying) Enqueue(Message(window->hwnd, WM_CLOSE));
      }
      return;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: TranslateKey(event.key); return;
    default: break;
  }
  if (event.type != 0 && event.type == PresentEventType()) {
    WindowPtr window = LookupWindow(static_cast<HWND>(event.user.data1));
    if (window != nullptr && window->thread == std::this_thread::get_id()) PresentWindow(*window);
  }
  // The wake event only ends a wait; text input, mouse and the rest are not used.
}

void PumpSdl() {
  if (!VideoRunning()) return;
  // A SIGINT or SIGTERM caught before SDL's handlers took over (win32/kernel.h) is a quit,
  // as they would have made it.
  SDL_Event event;
  if (Win32TakeQuitSignal()) {
    event.type = SDL_QUIT;
    Translate(event);
  }
  while (SDL_PollEvent(&event)) Translate(event);
}

bool TakeQueued(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
  std::lock_guard lock(queue_mutex);
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, hwnd, first, last)) continue;
    *out = *it;
    if (remove) queue.erase(it);
    return true;
  }
  if (quit_posted && Matches(Message(nullptr, WM_QUIT), nullptr, first, last)) {
    *out = Message(nullptr, WM_QUIT, static_cast<WPARAM>(quit_code));
    if (remove) quit_posted = false;
    return true;
  }
  return false;
}

// WM_PAINT is made, not queued: it comes when nothing else is waiting, once per invalid window.
struct PaintFilter {
  std::thread::id thread;
  HWND hwnd;
  UINT first, last;
};

bool WantsPaint(const Window& window, const void* context) {
  const auto& filter = *static_cast<const PaintFilter*>(context);
  // The thread first: the other fields belong to the window's own thread.
  if (window.thread != filter.thread || !window.shown || window.destroying || !window.invalid) return false;
  return Matches(Message(window.hwnd, WM_PAINT), filter.hwnd, filter.first, filter.last);
}

bool TakePaint(MSG* out, HWND hwnd, UINT first, UINT last) {
  const PaintFilter filter{std::this_thread::get_id(), hwnd, first, last};
  WindowPtr window = FirstWindowWhere(WantsPaint, &filter);
  if (window == nullptr) return false;
  *out = Message(window->hwnd, WM_PAINT);
  return true;
}

bool Peek(MSG* out, HWND hwnd, UINT first, UINT last, bool remove) {
  PumpSdl();
  return TakeQueued(out, hwnd, first, last, remove) || TakePaint(out, hwnd, first, last);
}

}  // namespace

void PurgeMessages(HWND hwnd) {
  std::lock_guard lock(queue_mutex);
  std::erase_if(queue, [hwnd](const MSG& msg) { return msg.hwnd == hwnd; });
  if (focus_window == hwnd) focus_window = nullptr;
}

BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (lpMsg == nullptr) return -1;
  for (;;) {
    if (Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true)) return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    if (!VideoRunning()) return -1;  // nothing could ever arrive
    // Every other thread's post, paint request and present request wakes this wait; the
    // timeout is only a backstop for a wake that a full SDL queue dropped.
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kWaitBackstopMs)) Translate(event);
  }
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr window = LookupWindow(hWnd);
  if (hWnd != nullptr && window == nullptr) return FALSE;
  Enqueue(Message(hWnd, Msg, wParam, lParam));
  if (window == nullptr || window->thread != std::this_thread::get_id()) WakeWindowThread();
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  {
    std::lock_guard lock(queue_mutex);
    quit_posted = true;
    quit_code = nExitCode;
  }
  WakeWindowThread();
}

LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowPtr window = OwnWindow(hWnd);
  if (window == nullptr) return 0;
  return CallWindow(window, Msg, wParam, lParam);
}

BOOL TranslateMessage(const MSG*) { return FALSE; }  // no key makes a character message

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr) return 0;
  WindowPtr window = OwnWindow(lpMsg->hwnd);
  if (window == nullptr) return 0;
  return CallWindow(window, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}
