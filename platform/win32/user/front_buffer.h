// The window's front buffer: a 24-bit DIB section in a memory DC that GetDC hands out,
// widened once, row by row, straight into what is presented. 24 bits is the game's own
// depth, so its last copy of a frame is a plain one. On a local X server the frame goes
// out through a shared-memory image of our own (shm_present.h) at once, from the thread
// that releases the DC; elsewhere the window's thread copies it into SDL's window surface
// when asked. One short lock of its own guards it; the window's thread never waits for
// another thread while holding it, so a drawing thread that holds it from GetDC to
// ReleaseDC cannot deadlock with it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "shm_present.h"

#include "win32/types.h"

class FrontBuffer {
 public:
  FrontBuffer() = default;
  FrontBuffer(const FrontBuffer&) = delete;
  FrontBuffer& operator=(const FrontBuffer&) = delete;
  ~FrontBuffer();

  // Window's thread. Create before the window is known to anyone; Resize keeps the DC
  // (and so the handle GetDC gives) and copies over what still fits. Destroy waits for a
  // DC held by another thread, then frees everything; afterwards Lock gives NULL.
  bool Create(int width, int height);
  bool Resize(int width, int height);
  void Destroy();

  // Window's thread, once its SDL window exists and before anyone else knows the buffer:
  // the window's scale (each pixel shown as scale x scale), and the present through shared
  // memory from now on where the display allows it (Destroy ends it before the SDL window
  // goes). PresentsItself: whether it does, so that SDL's window surface is not needed.
  void AttachWindow(SDL_Window* window, int scale);
  bool PresentsItself();

  // Any thread (GetDC/ReleaseDC). Lock gives the DC, or NULL (and holds nothing) once
  // destroyed; it is recursive for the thread that holds it. Unlock counts a new frame
  // and, still under the lock, presents it through shared memory, or else asks the
  // window's thread once to present it.
  HDC Lock();
  void Unlock(HWND owner);

  // Window's thread: the present (an expose, a paint, a request from Unlock), through
  // shared memory or into SDL's window surface, each pixel a block of scale x scale.
  // Clears the request first, so a frame released during the copy asks again.
  void Present(SDL_Window* window);

  // Window's thread: the paint DC draws on a copy, taken under the lock; EndPaint puts it
  // back unless a newer frame was released meanwhile.
  HDC BeginPaint();
  void EndPaint();

 private:
  struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
  };
  static bool MakeDib(int width, int height, Dib* out);
  static void FreeDib(Dib* dib);
  static void CopyPixels(const Dib& from, Dib* to);
  // The front buffer into a width x height target of that SDL format, scaled.
  void WidenInto(BYTE* pixels, int pitch, int width, int height, Uint32 format, int scale);
  bool PresentShm();  // under mutex_; false when there is no shared-memory present

  std::recursive_mutex mutex_;
  Dib front_;                          // pixels under mutex_; the fields change only on the window's thread
  Dib paint_;                          // the window's thread only
  uint64_t frames_ = 0;                // frames released through Unlock, under mutex_
  uint64_t paint_frames_ = 0;          // frames_ when the paint copy was taken
  bool dead_ = false;                  // under mutex_
  std::unique_ptr<ShmPresenter> shm_;  // under mutex_, as is its connection
  std::atomic<bool> present_requested_{false};
  std::vector<Uint32> scaled_row_;  // under mutex_: one row of another format before it is spread
  int scale_ = 1;                   // set before the buffer is known to other threads
};
