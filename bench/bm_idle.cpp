// The bytes of one frame as a tick finds the caches: straight after the last frame, and
// after the 30 ms the process sleeps between ticks. The floor's frame is one set of its
// 480,000-byte window surface; the game's is the black fill of its 360,000-byte 24-bit
// back buffer and the widening of it into a 480,000-byte window image, with the game's
// own row converter. Nothing else of either program runs, so the difference is what the
// extra bytes cost at each temperature.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "after_sleep.h"
#include "frame24.h"

namespace {

constexpr int kWidth = 400, kHeight = 300;
constexpr size_t kRow24 = kWidth * 3, kRow32 = kWidth * 4;

struct FloorFrame {
  std::vector<BYTE> surface = std::vector<BYTE>(kRow32 * kHeight, 1);
  void Draw() { std::memset(surface.data(), 0, surface.size()); }
  const BYTE* Out() const { return surface.data(); }
};

struct GameFrame {
  std::vector<BYTE> back = std::vector<BYTE>(kRow24 * kHeight, 1);
  std::vector<BYTE> image = std::vector<BYTE>(kRow32 * kHeight, 1);
  void Draw() { FillAndWiden24(back.data(), image.data(), kRow32, kWidth, kHeight); }
  const BYTE* Out() const { return image.data(); }
};

// range(0): the milliseconds slept, untimed, before each frame.
template <class Frame>
void DrawAfterIdle(benchmark::State& state) {
  const std::chrono::milliseconds idle(state.range(0));
  Frame frame;
  frame.Draw();
  for (auto _ : state) {
    state.SetIterationTime(SecondsAfterSleep(idle, [&] {
      frame.Draw();
      benchmark::DoNotOptimize(frame.Out());
      benchmark::ClobberMemory();
    }));
  }
}

void BM_FloorFrameBytes(benchmark::State& state) { DrawAfterIdle<FloorFrame>(state); }
void BM_GameFrameBytes(benchmark::State& state) { DrawAfterIdle<GameFrame>(state); }

BENCHMARK(BM_FloorFrameBytes)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorFrameBytes)
    ->Arg(kTickIdle.count())
    ->Iterations(kAfterSleepIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameBytes)->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameBytes)
    ->Arg(kTickIdle.count())
    ->Iterations(kAfterSleepIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
