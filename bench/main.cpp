// pellux-bench: the frame, tick and memory-floor benchmarks (Google Benchmark), and two
// measurements of their own:
//
//   pellux-bench [benchmark options]              the benchmarks
//   pellux-bench --timers [--seconds S] [--json FILE]    timeSetEvent beside SDL_AddTimer
//   pellux-bench --present [--presents N] [--json FILE]  presenting to a window (needs X)
//   pellux-bench --frames DIR                            the benchmarks' frames as BMP files
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "measure.h"

namespace {

int Usage(const char* what) {
  std::fprintf(stderr,
               "pellux-bench: %s\n"
               "usage: pellux-bench [benchmark options]\n"
               "       pellux-bench --timers [--seconds S] [--json FILE]\n"
               "       pellux-bench --present [--presents N] [--json FILE]\n"
               "       pellux-bench --frames DIR\n",
               what);
  return 2;
}

bool ParseNumber(const char* text, double min, double max, double* out) {
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= min && v <= max)) return false;
  *out = v;
  return true;
}

int Measure(int argc, char** argv) {
  const std::string mode = argv[1];
  MeasureOptions options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage(("missing value after " + arg).c_str());
    const char* value = argv[++i];
    double v = 0;
    if (arg == "--json") {
      options.json = value;
    } else if (arg == "--seconds" && mode == "--timers") {
      if (!ParseNumber(value, 0.5, 3600, &v)) return Usage("--seconds wants 0.5 to 3600");
      options.seconds = v;
    } else if (arg == "--presents" && mode == "--present") {
      if (!ParseNumber(value, 1, 1e6, &v)) return Usage("--presents wants 1 to 1000000");
      options.presents = static_cast<int>(v);
    } else {
      return Usage(("unknown option " + arg).c_str());
    }
  }
  return mode == "--timers" ? MeasureTimers(options) : MeasurePresent(options);
}

}  // namespace

int main(int argc, char** argv) {
  // Google Benchmark's --help lists only its own options: the modes of this program first.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "usage: pellux-bench [benchmark options]                     the benchmarks\n"
        "       pellux-bench --timers [--seconds S] [--json FILE]    timeSetEvent beside SDL_AddTimer\n"
        "       pellux-bench --present [--presents N] [--json FILE]  presenting to a window (needs X)\n"
        "       pellux-bench --frames DIR                            the benchmarks' frames as BMP files\n"
        "\n"
        "benchmark options:\n");
    std::fflush(stdout);
  }
  if (argc == 3 && std::strcmp(argv[1], "--frames") == 0) return DumpFrames(argv[2]);
  if (argc > 1 && (std::strcmp(argv[1], "--timers") == 0 || std::strcmp(argv[1], "--present") == 0))
    return Measure(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
