// The two yardsticks of the frame: the SDL2 software composition of the same scene, and
// the memory floor (the two full-frame copies no renderer can avoid).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "scene.h"
#include "sdl_frame.h"

namespace {

void ComposeFrames(benchmark::State& state, Uint32 format) {
  Scene scene;
  SceneArt art;
  std::string error;
  if (!BenchScene(static_cast<int>(state.range(0)), &scene, &art, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SdlFrame frame(format);
  if (!frame.Init(art, scene, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  frame.Compose(scene);  // SDL encodes the ship's run lengths on its first blit
  for (auto _ : state) {
    frame.Compose(scene);
    benchmark::DoNotOptimize(frame.Target()->pixels);
    benchmark::ClobberMemory();
  }
}
// On 32-bit surfaces, the window surface's format and SDL's fastest blits.
void BM_SDL2Frame(benchmark::State& state) { ComposeFrames(state, SDL_PIXELFORMAT_XRGB8888); }
BENCHMARK(BM_SDL2Frame)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// On 24-bit surfaces like the game's own, rows of 1,200 bytes.
void BM_SDL2Frame24(benchmark::State& state) { ComposeFrames(state, SDL_PIXELFORMAT_BGR24); }
BENCHMARK(BM_SDL2Frame24)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The background onto the back buffer, the back buffer onto the window: 400 x 300 at
// 24 bits, 360,000 bytes each.
void BM_MemcpyFloor(benchmark::State& state) {
  constexpr size_t kBytes = 400 * 300 * 3;
  std::vector<unsigned char> background(kBytes, 0), back(kBytes, 1), window(kBytes, 2);
  for (auto _ : state) {
    std::memcpy(back.data(), background.data(), kBytes);
    benchmark::ClobberMemory();
    std::memcpy(window.data(), back.data(), kBytes);
    benchmark::DoNotOptimize(window.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kBytes);
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMicrosecond);

}  // namespace
