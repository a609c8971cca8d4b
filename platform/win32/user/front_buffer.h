// The window's front buffer: a bitmap in a memory DC that GetDC hands out, 32 bits a pixel
// with rows from the top, as the screen's are. On a local X server at scale 1 its pixels
// are the shared-memory image itself (shm_present.h): a frame copied onto the DC (the
// game's copy widens its 24-bit frame on the way) is what the server reads, with no copy
// between, and it goes out at once from the thread that releases the DC. At a larger scale
// that thread spreads it into the image; elsewhere the window's thread copies it into
// SDL's window surface when asked. One short lock of its own guards it; the window's
// thread never waits for another thread while holding it, so a drawing thread that holds
// it from GetDC to ReleaseDC cannot deadlock with it.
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
  // Window's thread, before anyone else knows the buffer: the scale chosen again.
  void Rescale(int scale);

  // Any thread (GetDC/ReleaseDC). Lock gives the DC, or NULL (and holds nothing) once
  // destroyed; it is recursive for the thread that holds it. Where the pixels are the
  // shared image, it first waits (bounded) for the server to finish reading the last frame.
  // Unlock counts a new frame and, still under the lock, presents it through shared memory,
  // or else asks the window's thread once to present it (again with the next frame if
  // the request could not be queued).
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
  // Rows from the top: row y starts at bits + pitch * y.
  struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
  };
  // pixels NULL: memory of the bitmap's own; else the caller's, pitch bytes a row.
  static bool MakeDib(int width, int height, BYTE* pixels, int pitch, Dib* out);
  static void FreeDib(Dib* dib);
  // Both announce their writes to the bitmap's write log (win32/gdi.h).
  static void CopyPixels(const Dib& from, Dib* to);
  static void Erase(const Dib& dib);  // to the dialog's face colour
  // Under mutex_: fresh's bitmap takes the place of front_'s in front_'s DC (the handle the
  // drawing threads know), fresh's DC is freed.
  bool Adopt(Dib* fresh);
  // Under mutex_: the front buffer's pixels move into the shared image (scale 1, where
  // there is one) or out of it into memory of its own, keeping what they show.
  void UseSharedImage();
  void UseOwnMemory();
  // The front buffer into a width x height target of that SDL format, scaled.
  void SpreadInto(BYTE* pixels, int pitch, int width, int height, Uint32 format, int scale);
  bool PresentShm();  // under mutex_; false when there is no shared-memory present

  std::recursive_mutex mutex_;
  Dib front_;                          // pixels under mutex_; the fields change only on the window's thread
  Dib paint_;                          // the window's thread only
  bool shared_ = false;                // front_'s pixels are shm_'s image; under mutex_
  uint64_t frames_ = 0;                // frames released through Unlock, under mutex_
  uint64_t paint_frames_ = 0;          // frames_ when the paint copy was taken
  bool dead_ = false;                  // under mutex_
  std::unique_ptr<ShmPresenter> shm_;  // under mutex_, as is its connection
  std::atomic<bool> present_requested_{false};
  std::vector<Uint32> scaled_row_;  // under mutex_: one row of another format before it is spread
  int scale_ = 1;                   // set before the buffer is known to other threads
};
