// A window of the USER layer and the table of live windows. HWNDs are numbers from the
// table, never pointers, so a stale handle finds nothing instead of freed memory.
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "front_buffer.h"
#include "win32/user.h"

struct Window {
  HWND hwnd = nullptr;
  std::thread::id thread;  // the thread that created it and runs it
  SDL_Window* sdl = nullptr;
  Uint32 sdl_id = 0;
  DWORD style = 0;
  DWORD ex_style = 0;

  // The window's thread only.
  DLGPROC dlgproc = nullptr;
  LONG_PTR msg_result = 0;  // DWLP_MSGRESULT
  LONG_PTR dlg_user = 0;    // DWLP_USER
  LONG_PTR user_data = 0;   // GWLP_USERDATA
  INT_PTR dialog_result = 0;
  bool dialog_ended = false;
  HICON icon_big = nullptr;
  HICON icon_small = nullptr;
  bool shown = false;
  bool destroying = false;
  // The virtual key each physical key is held down as, 0 for none: its release gives the
  // same one, though Num Lock or Shift changed in between, and a focus loss releases them.
  std::array<BYTE, SDL_NUM_SCANCODES> pressed_as{};

  // The client area is in the program's own pixels; the screen shows each of them as a
  // block of scale x scale (see present_scale.h). Set before the window is first shown:
  // when it is made, and again when it is sized before that (a dialog sizes itself while
  // it starts).
  int scale = 1;

  std::atomic<bool> invalid{true};  // needs WM_PAINT
  std::atomic<int> client_width{0};
  std::atomic<int> client_height{0};
  FrontBuffer front;
};

using WindowPtr = std::shared_ptr<Window>;

// Any thread.
WindowPtr LookupWindow(HWND hwnd);
// The window, only when the caller is its thread.
WindowPtr OwnWindow(HWND hwnd);
WindowPtr WindowFromSdlId(Uint32 id);
std::vector<WindowPtr> AllWindows();
// The first window that match(window, context) accepts, or nullptr. It is asked under the
// table's lock, so it must not call into the table. Allocates nothing: for the searches
// the message loop makes on every pass.
WindowPtr FirstWindowWhere(bool (*match)(const Window& window, const void* context), const void* context);

HWND AddWindow(const WindowPtr& window);  // gives the window its handle
void RemoveWindow(HWND hwnd);

// Calls the window's procedure (the dialog procedure, then the dialog's defaults).
LRESULT CallWindow(const WindowPtr& window, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog's default handling of a message its dialog procedure did not take.
LRESULT DialogDefault(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);

// Window's thread: copies the front buffer to the screen.
void PresentWindow(Window& window);

// Drops what is queued for a window that is gone.
void PurgeMessages(HWND hwnd);
