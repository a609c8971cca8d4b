// pellux-minpresent: the floor of the whole-program benchmark. The least an SDL2 program
// can do to keep a 400 x 300 window showing: one thread, SDL's window surface
// (SDL_HINT_FRAMEBUFFER_ACCELERATION 0, the game's path where it cannot present through
// shared memory of its own, as on a remote X server), a black frame (one memset) presented
// every 30 ms on a grid of absolute deadlines, and the events pumped in between. SDL's
// present waits on an XSync, whose reply is one allocation a frame. Runs until its window
// is closed or it is sent SIGTERM.
//
// pellux-minpresent24, built from this file with PELLUX_FRAME24: the same, but the frame
// takes the way the game's frames take: a 24-bit frame of its own is filled black, then
// widened into the window surface by the game's own row widening. The bytes a frame
// touches and nothing else of the game. (A program of its own, so that the floor links
// nothing of ours.)
#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#ifdef PELLUX_FRAME24
#include "frame24.h"
#endif

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr Uint64 kPeriodMs = 30;

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

#ifdef PELLUX_FRAME24
BYTE g_frame24[kWidth * kHeight * 3];  // the game's frame, 24 bits a pixel
#endif

}  // namespace

int main(int, char**) {
  std::signal(SIGTERM, Stop);
  std::signal(SIGINT, Stop);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "pellux-minpresent: %s\n", SDL_GetError());
    return 1;
  }
  // Without a display SDL falls back on a driver that shows nothing (offscreen, dummy):
  // a floor that presents to no server would measure nothing the game pays.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || (std::strcmp(driver, "x11") != 0 && std::strcmp(driver, "wayland") != 0)) {
    std::fprintf(stderr, "pellux-minpresent: no display: SDL's video driver is '%s', not x11 or wayland\n",
                 driver != nullptr ? driver : "none");
    SDL_Quit();
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("pellux-minpresent", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                        kHeight, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    std::fprintf(stderr, "pellux-minpresent: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const Uint64 start = SDL_GetTicks64();
  Uint64 frame = 0;
  int status = 0;
  while (!g_stop) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
#ifdef PELLUX_FRAME24
      // Anything but the 32-bit surface the game's window has would measure another frame.
      if (surface->w != kWidth || surface->format->BytesPerPixel != 4) {
        std::fprintf(stderr,
                     "pellux-minpresent24: the window surface is %d pixels wide at %d bytes a pixel, not %d at 4\n",
                     surface->w, surface->format->BytesPerPixel, kWidth);
        status = 1;
        break;
      }
      FillAndWiden24(g_frame24, static_cast<BYTE*>(surface->pixels), static_cast<size_t>(surface->pitch), kWidth,
                     std::min(kHeight, surface->h));
#else
      std::memset(surface->pixels, 0, static_cast<size_t>(surface->pitch) * surface->h);
#endif
      SDL_UpdateWindowSurface(window);
    }
    // The next deadline still ahead on the grid; events are handled while waiting for it.
    const Uint64 passed = (SDL_GetTicks64() - start) / kPeriodMs;
    frame = frame + 1 > passed + 1 ? frame + 1 : passed + 1;
    for (Uint64 now = SDL_GetTicks64(); !g_stop && now < start + frame * kPeriodMs; now = SDL_GetTicks64()) {
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(start + frame * kPeriodMs - now)) && event.type == SDL_QUIT)
        g_stop = 1;
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return status;
}
