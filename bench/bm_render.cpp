// The frame: CGame::Render of the game in play with n bullets, and on its ready and
// game-over screens, into the window's own bitmap, the final copy (and its widening)
// included.
#include <benchmark/benchmark.h>

#include "after_sleep.h"
#include "alloc_hook.h"
#include "game_fixture.h"
#include "window_target.h"

namespace {

// With idle, each frame comes after that long asleep, as the timer's tick comes, and is
// timed by hand.
void RenderInto(benchmark::State& state, CGame& game, WindowTarget::Kind kind = WindowTarget::Kind::kWindow,
                std::chrono::milliseconds idle = {}) {
  WindowTarget window(kind);
  if (!window.Valid()) {
    state.SkipWithError("no DIB section for the window");
    return;
  }
  game.Render(window.Dc());  // the glyph cache fills on the first frame
  const uint64_t allocs = AllocCount();
  auto frame = [&] {
    game.Render(window.Dc());
    benchmark::DoNotOptimize(window.Bits());
    benchmark::ClobberMemory();
  };
  for (auto _ : state) {
    if (idle.count() > 0) {
      state.SetIterationTime(SecondsAfterSleep(idle, frame));
    } else {
      frame();
    }
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(AllocCount() - allocs), benchmark::Counter::kAvgIterations);
}

// Into the window as the game has it: the final copy widens every pixel to 32 bits.
void BM_Render(benchmark::State& state) { RenderInto(state, SteadyField(static_cast<int>(state.range(0))).Game()); }
BENCHMARK(BM_Render)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Into a 24-bit target, for comparison: the same frame with a plain final copy.
void BM_Render24(benchmark::State& state) {
  RenderInto(state, SteadyField(static_cast<int>(state.range(0))).Game(), WindowTarget::Kind::kDib24);
}
BENCHMARK(BM_Render24)->Arg(50)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The two screens with the large message: the ready screen (50 bullets, the ship, the
// message) and the game-over screen (the field at the hit, the times, the message).
void BM_RenderReady(benchmark::State& state) { RenderInto(state, ReadyScreen()); }
BENCHMARK(BM_RenderReady)->Unit(benchmark::kMicrosecond);

void BM_RenderGameOver(benchmark::State& state) { RenderInto(state, GameOverScreen()); }
BENCHMARK(BM_RenderGameOver)->Unit(benchmark::kMicrosecond);

// The ready screen's frame as the timer's tick draws it.
void BM_RenderReadyAfterSleep(benchmark::State& state) {
  RenderInto(state, ReadyScreen(), WindowTarget::Kind::kWindow, kTickIdle);
}
BENCHMARK(BM_RenderReadyAfterSleep)->Iterations(kAfterSleepIterations)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
