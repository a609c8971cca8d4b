// The window's front buffer: a 24-bit DIB section in a memory DC that GetDC hands out,
// and from which the window's thread copies rows to the SDL window surface. 24 bits is
// the game's own depth, so its last copy of a frame is a plain one on the drawing thread;
// the widening to the surface's 32 bits is done here, by the window's thread. One short
// lock of its own guards it; the window's thread never waits for anything while holding
// it, so a drawing thread that holds it from GetDC to ReleaseDC cannot deadlock with it.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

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

  // Any thread (GetDC/ReleaseDC). Lock gives the DC, or NULL (and holds nothing) once
  // destroyed; it is recursive for the thread that holds it. Unlock counts a new frame
  // and, still under the lock, asks the window's thread once to present it.
  HDC Lock();
  void Unlock(HWND owner);

  // Window's thread: the present, each pixel a block of scale x scale in the surface.
  // Clears the request first, so a frame released during the copy asks again.
  void CopyTo(SDL_Surface* surface, int scale = 1);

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
  void ConvertRow(const BYTE* src, int cols, const SDL_Surface* surface, BYTE* dst) const;

  std::recursive_mutex mutex_;
  Dib front_;                   // pixels under mutex_; the fields change only on the window's thread
  Dib paint_;                   // the window's thread only
  uint64_t frames_ = 0;         // frames released through Unlock, under mutex_
  uint64_t paint_frames_ = 0;   // frames_ when the paint copy was taken
  bool dead_ = false;           // under mutex_
  std::atomic<bool> present_requested_{false};
  std::vector<Uint32> scaled_row_;  // the window's thread only: one row before it is widened

};
