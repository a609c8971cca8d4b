// The frame: CGame::Render of the game in play with n bullets into a stand-in for the
// window, the final copy included.
#include <benchmark/benchmark.h>

#include "alloc_hook.h"
#include "game_fixture.h"
#include "window_target.h"

namespace {

void BM_Render(benchmark::State& state) {
  CGame& game = SteadyField(static_cast<int>(state.range(0))).Game();
  WindowTarget window;
  if (!window.Valid()) {
    state.SkipWithError("no 32-bit DIB section for the window");
    return;
  }
  game.Render(window.Dc());  // the glyph cache fills on the first frame
  const uint64_t allocs = AllocCount();
  for (auto _ : state) {
    game.Render(window.Dc());
    benchmark::DoNotOptimize(window.Bits());
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(AllocCount() - allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Render)->Arg(50)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
