// Presenting a 400 x 300 frame to a real window, the three ways an SDL2 program can:
// a streaming texture through SDL's default renderer, and the window surface with
// SDL_HINT_FRAMEBUFFER_ACCELERATION left at its default and set to "0" (SDL's own
// framebuffer, on X11 a shared-memory image). Needs a display; scripts/bench starts Xvfb.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "measure.h"
#include "result_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWidth = 400;
constexpr int kHeight = 300;
constexpr int kWarmup = 30;
std::string g_driver;  // the video driver SDL chose

struct PresentResult {
  std::string name;
  std::string detail;  // the renderer or the surface format SDL gave
  double us = 0;       // mean per present
};

// A frame with something on it, in 32-bit XRGB, the format SDL's surfaces use here.
std::vector<Uint32> TestFrame() {
  std::vector<Uint32> frame(kWidth * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) frame[y * kWidth + x] = (x * 0x010203u) ^ (y * 0x030201u);
  return frame;
}

void Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
}

SDL_Window* OpenWindow() {
  return SDL_CreateWindow("pellux-bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                          SDL_WINDOW_SHOWN);
}

template <typename Present>
double TimePresents(int count, Present present) {
  for (int i = 0; i < kWarmup; ++i) present(i);
  auto t0 = Clock::now();
  for (int i = 0; i < count; ++i) present(i);
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / count;
}

bool Renderer(const std::vector<Uint32>& frame, int count, PresentResult* out) {
  SDL_Window* window = OpenWindow();
  if (!window) return false;
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight)
               : nullptr;
  bool ok = texture != nullptr;
  if (ok) {
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    out->name = "SDL_Renderer, streaming texture";
    out->detail = std::string("renderer ") + info.name;
    Pump();
    out->us = TimePresents(count, [&](int) {
      SDL_UpdateTexture(texture, nullptr, frame.data(), kWidth * 4);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    });
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  return ok;
}

bool WindowSurface(const char* hint, const std::vector<Uint32>& frame, int count, PresentResult* out) {
  SDL_Window* window = OpenWindow();
  if (!window) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  bool ok = surface != nullptr;
  if (ok) {
    out->name = std::string("window surface, acceleration hint ") + (hint ? hint : "default");
    out->detail = SDL_GetPixelFormatName(surface->format->format);
    Pump();
    // The frame goes in as the game's presenter would put it: a row copy, or SDL's
    // conversion when the window's format is not ours.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(frame.data()), kWidth, kHeight, 32,
                                                          kWidth * 4, SDL_PIXELFORMAT_XRGB8888);
    out->us = TimePresents(count, [&](int) {
      SDL_BlitSurface(src, nullptr, surface, nullptr);
      SDL_UpdateWindowSurface(window);
    });
    SDL_FreeSurface(src);
  }
  SDL_DestroyWindow(window);
  return ok;
}

// SDL settles whether the window surface goes through a texture once per start of its
// video subsystem, so each path gets a start of its own with its hint set beforehand.
template <typename Path>
bool WithVideo(const char* hint, Path path) {
  if (hint)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint);
  else
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  g_driver = SDL_GetCurrentVideoDriver();
  bool ok = path();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
  return ok;
}

}  // namespace

int MeasurePresent(const MeasureOptions& options) {
  std::vector<Uint32> frame = TestFrame();
  PresentResult results[3];
  bool ok = WithVideo("0", [&] { return WindowSurface("0", frame, options.presents, &results[2]); }) &&
            WithVideo(nullptr, [&] { return WindowSurface(nullptr, frame, options.presents, &results[1]); }) &&
            WithVideo(nullptr, [&] { return Renderer(frame, options.presents, &results[0]); });
  if (!ok) {
    std::fprintf(stderr, "pellux-bench: present: %s\n", SDL_GetError());
    return 1;
  }
  std::printf("present: %d x %d, %d presents each, video driver %s\n", kWidth, kHeight, options.presents,
              g_driver.c_str());
  std::printf("%-46s %-22s %12s\n", "path", "detail", "us/present");
  for (const PresentResult& r : results) std::printf("%-46s %-22s %12.1f\n", r.name.c_str(), r.detail.c_str(), r.us);

  if (!options.json.empty()) {
    std::FILE* f = OpenResults(options.json);
    if (f == nullptr) return 1;
    const char* keys[3] = {"renderer", "surface_default", "surface_noaccel"};
    std::fprintf(f, "{\n");
    for (int i = 0; i < 3; ++i)
      std::fprintf(f, "  \"%s\": {\"name\": \"%s\", \"detail\": \"%s\", \"us\": %.3f}%s\n", keys[i],
                   results[i].name.c_str(), results[i].detail.c_str(), results[i].us, i < 2 ? "," : "");
    std::fprintf(f, "}\n");
    if (!CloseResults(f, options.json)) return 1;
  }
  return 0;
}
