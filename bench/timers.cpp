// The 30 ms tick as the game gets it from timeSetEvent, beside SDL_AddTimer asked for
// the same period. Every callback stamps the steady clock into a preallocated log; the
// log is judged afterwards against the ideal schedule start + k * 30 ms.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "measure.h"
#include "win32/winmm.h"
#include "result_file.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPeriodMs = 30;

struct TickLog {
  explicit TickLog(size_t capacity) : stamps(capacity) {}
  void Stamp() {
    size_t i = count.load(std::memory_order_relaxed);
    if (i < stamps.size()) {
      stamps[i] = Clock::now();
      count.store(i + 1, std::memory_order_release);
    }
  }
  std::vector<Clock::time_point> stamps;
  std::atomic<size_t> count{0};
  Clock::time_point start;
};

struct TimerStats {
  const char* name;
  size_t ticks = 0;
  size_t missing = 0;  // ticks due within the run that never came
  double mean_period_ms = 0, median_late_ms = 0, p99_late_ms = 0, max_late_ms = 0;
  double drift_ms = 0;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Tick k (from 1) is due at start + k * 30 ms: lateness is how long after that it came,
// so a timer that slips keeps its slip, and the last tick's lateness is the drift. The
// run is judged on the ticks due within its length; any of those that never came count
// as missing.
TimerStats Judge(const char* name, const TickLog& log, double seconds) {
  TimerStats s{name};
  const size_t due = static_cast<size_t>(seconds * 1000 / kPeriodMs);
  const size_t n = std::min(log.count.load(std::memory_order_acquire), due);
  s.ticks = n;
  s.missing = due - n;
  if (n < 2) return s;
  const auto period = std::chrono::milliseconds(kPeriodMs);
  std::vector<double> late(n);
  for (size_t i = 0; i < n; ++i) late[i] = Ms(log.stamps[i] - (log.start + static_cast<long long>(i + 1) * period));
  s.mean_period_ms = Ms(log.stamps[n - 1] - log.stamps[0]) / static_cast<double>(n - 1);
  s.drift_ms = late.back();
  std::sort(late.begin(), late.end());
  s.median_late_ms = late[n / 2];
  s.p99_late_ms = late[std::min(n - 1, n * 99 / 100)];
  s.max_late_ms = late.back();
  return s;
}

void CALLBACK WinmmTick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) { reinterpret_cast<TickLog*>(user)->Stamp(); }

Uint32 SdlTick(Uint32 interval, void* param) {
  static_cast<TickLog*>(param)->Stamp();
  return interval;
}

size_t Capacity(double seconds) { return static_cast<size_t>(seconds * 1000 / kPeriodMs) + 64; }

void Wait(double seconds) {
  // Long enough for a late last tick to come too.
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds + 0.5));
}

bool RunWinmm(double seconds, TimerStats* out) {
  TickLog log(Capacity(seconds));
  log.start = Clock::now();
  MMRESULT id = timeSetEvent(kPeriodMs, kPeriodMs, WinmmTick, reinterpret_cast<DWORD_PTR>(&log),
                             TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
  if (id == 0) {
    std::fprintf(stderr, "pellux-bench: timeSetEvent failed\n");
    return false;
  }
  Wait(seconds);
  timeKillEvent(id);
  *out = Judge("timeSetEvent", log, seconds);
  return true;
}

bool RunSdl(double seconds, TimerStats* out) {
  if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) {
    std::fprintf(stderr, "pellux-bench: SDL_Init(SDL_INIT_TIMER): %s\n", SDL_GetError());
    return false;
  }
  TickLog log(Capacity(seconds));
  log.start = Clock::now();
  SDL_TimerID id = SDL_AddTimer(kPeriodMs, SdlTick, &log);
  if (id == 0) {
    std::fprintf(stderr, "pellux-bench: SDL_AddTimer: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    return false;
  }
  Wait(seconds);
  SDL_RemoveTimer(id);
  SDL_QuitSubSystem(SDL_INIT_TIMER);
  *out = Judge("SDL_AddTimer", log, seconds);
  return true;
}

void Print(const TimerStats& s) {
  std::printf("%-14s %6zu %7zu %12.4f %12.3f %9.3f %9.3f %9.3f\n", s.name, s.ticks, s.missing, s.mean_period_ms,
              s.median_late_ms, s.p99_late_ms, s.max_late_ms, s.drift_ms);
}

void Json(std::FILE* f, const TimerStats& s, bool last) {
  std::fprintf(f,
               "  \"%s\": {\"ticks\": %zu, \"missing\": %zu, \"mean_period_ms\": %.6f, "
               "\"median_late_ms\": %.6f, \"p99_late_ms\": %.6f, \"max_late_ms\": %.6f, "
               "\"drift_ms\": %.6f}%s\n",
               s.name, s.ticks, s.missing, s.mean_period_ms, s.median_late_ms, s.p99_late_ms, s.max_late_ms, s.drift_ms,
               last ? "" : ",");
}

}  // namespace

int MeasureTimers(const MeasureOptions& options) {
  TimerStats winmm, sdl;
  std::printf("timers: %d ms period, %.1f s each, one after the other\n", kPeriodMs, options.seconds);
  if (!RunWinmm(options.seconds, &winmm) || !RunSdl(options.seconds, &sdl)) return 1;
  std::printf("%-14s %6s %7s %12s %12s %9s %9s %9s\n", "timer", "ticks", "missing", "period ms", "median late",
              "p99 late", "max late", "drift");
  Print(winmm);
  Print(sdl);
  if (!options.json.empty()) {
    std::FILE* f = OpenResults(options.json);
    if (f == nullptr) return 1;
    std::fprintf(f, "{\n");
    Json(f, winmm, false);
    Json(f, sdl, true);
    std::fprintf(f, "}\n");
    if (!CloseResults(f, options.json)) return 1;
  }
  return 0;
}
