// pellux-bench --frames DIR: the frames the benchmarks compose, as BMP files, to see that
// the game's renderer and the SDL2 composition draw the same picture: render-N.bmp and
// sdl-N.bmp (32-bit SDL surfaces) for 50 and 2000 bullets.
#include <SDL.h>

#include <cstdio>
#include <string>

#include "game_fixture.h"
#include "measure.h"
#include "scene.h"
#include "sdl_frame.h"
#include "window_target.h"

namespace {

bool SaveWindow(const WindowTarget& window, const std::string& path) {
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, WindowTarget::kWidth, WindowTarget::kHeight, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!out) return false;
  const int stride = WindowTarget::kWidth * 4;  // the window's rows: 32 bits, from the top, as the BMP's
  for (int y = 0; y < WindowTarget::kHeight; ++y)
    SDL_memcpy(static_cast<Uint8*>(out->pixels) + y * out->pitch, window.Bits() + y * stride, stride);
  bool ok = SDL_SaveBMP(out, path.c_str()) == 0;
  SDL_FreeSurface(out);
  return ok;
}

bool Dump(int n, const std::string& dir) {
  WindowTarget window;
  if (!window.Valid()) return false;
  SteadyField(n).Game().Render(window.Dc());
  const std::string suffix = std::to_string(n) + ".bmp";
  if (!SaveWindow(window, dir + "/render-" + suffix)) return false;

  Scene scene;
  SceneArt art;
  std::string error;
  SdlFrame frame(SDL_PIXELFORMAT_XRGB8888);
  if (!BenchScene(n, &scene, &art, &error) || !frame.Init(art, scene, &error)) {
    std::fprintf(stderr, "pellux-bench: %s\n", error.c_str());
    return false;
  }
  frame.Compose(scene);
  return SDL_SaveBMP(frame.Target(), (dir + "/sdl-" + suffix).c_str()) == 0;
}

}  // namespace

int DumpFrames(const std::string& dir) {
  for (int n : {50, 2000}) {
    if (!Dump(n, dir)) {
      std::fprintf(stderr, "pellux-bench: %s: cannot write the frames of %d bullets\n", dir.c_str(), n);
      return 1;
    }
  }
  std::printf("frames written to %s\n", dir.c_str());
  return 0;
}
