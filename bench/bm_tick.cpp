// The tick: CGame::Update alone, and Update then Render as the timer runs them, with n
// bullets in steady play. Only ticks that ran whole are timed (a hit ends a tick before
// most bullets have moved, and with a swarm of homing bullets round the ship most ticks
// are hits); the cut ones run untimed in between. Beside the time: the heap allocations
// of every tick run, cut ones included, and the share of ticks cut by a hit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>

#include "after_sleep.h"
#include "alloc_hook.h"
#include "game_fixture.h"
#include "window_target.h"

namespace {

// Fields of their own, apart from SteadyField's, which the frame benchmarks keep still.
PlayingField& MovingField(int n) {
  static std::map<int, std::unique_ptr<PlayingField>> fields;
  std::unique_ptr<PlayingField>& field = fields[n];
  if (!field) field = std::make_unique<PlayingField>(n);
  return *field;
}

// Runs ticks until one runs whole and times that one. tick(field) returns true on a hit.
// With idle, each tick comes after that long asleep, as the timer's tick comes.
template <typename Tick>
void TimeWholeTicks(benchmark::State& state, Tick tick, std::chrono::milliseconds idle = {}) {
  PlayingField& field = MovingField(static_cast<int>(state.range(0)));
  // One tick untimed first: a new target's first frame faults its pages in and fills the
  // caches that later frames reuse.
  tick(field);
  const uint64_t ticks = field.Ticks(), hits = field.Hits();
  const uint64_t allocs = AllocCount();
  for (auto _ : state) {
    for (;;) {
      bool hit = false;
      const double seconds = SecondsAfterSleep(idle, [&] { hit = tick(field); });
      if (!hit) {
        state.SetIterationTime(seconds);
        break;
      }
    }
  }
  const double run = static_cast<double>(field.Ticks() - ticks);
  state.counters["allocs_per_tick"] = static_cast<double>(AllocCount() - allocs) / run;
  state.counters["cut_share"] = static_cast<double>(field.Hits() - hits) / run;
  state.counters["bullets"] = field.Game().m_listBullet.GetCount();
}

void BM_Update(benchmark::State& state) {
  TimeWholeTicks(state, [](PlayingField& field) { return field.Update(); });
}
BENCHMARK(BM_Update)->Arg(50)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_UpdateAfterSleep(benchmark::State& state) {
  TimeWholeTicks(
      state, [](PlayingField& field) { return field.Update(); }, kTickIdle);
}
BENCHMARK(BM_UpdateAfterSleep)
    ->Arg(50)
    ->Arg(500)
    ->Iterations(kAfterSleepIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Update then Render into the stand-in window, as the timer's tick runs them.
void TimeTicks(benchmark::State& state, std::chrono::milliseconds idle) {
  WindowTarget window;
  if (!window.Valid()) {
    state.SkipWithError("no DIB section for the window");
    return;
  }
  TimeWholeTicks(
      state,
      [&](PlayingField& field) {
        bool hit = field.Update();
        field.Game().Render(window.Dc());
        benchmark::ClobberMemory();
        return hit;
      },
      idle);
}
void BM_Tick(benchmark::State& state) { TimeTicks(state, {}); }
BENCHMARK(BM_Tick)->Arg(50)->Arg(500)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond);
void BM_TickAfterSleep(benchmark::State& state) { TimeTicks(state, kTickIdle); }
BENCHMARK(BM_TickAfterSleep)
    ->Arg(50)
    ->Arg(500)
    ->Iterations(kAfterSleepIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
