// The cost of the game's correctly rounded atan, sin and cos beside the C library's, on
// the arguments the game passes (angles of -2 to 5 radians, slopes across the field).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "crt/math.h"

namespace {

const std::vector<double>& Arguments(bool slopes) {
  static const std::vector<double> angles = [] {
    std::mt19937_64 g(1);
    std::vector<double> v(4096);
    for (double& x : v) x = std::uniform_real_distribution<double>(-2.0, 5.0)(g);
    return v;
  }();
  static const std::vector<double> field_slopes = [] {
    std::mt19937_64 g(2);
    std::vector<double> v(4096);
    std::uniform_real_distribution<double> dy(-300.0, 300.0), dx(-400.0, 400.0);
    for (double& x : v) x = dy(g) / dx(g);
    return v;
  }();
  return slopes ? field_slopes : angles;
}

template <double (*F)(double), bool kSlopes>
void BM_Maths(benchmark::State& state) {
  const std::vector<double>& args = Arguments(kSlopes);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(args[i]));
    i = (i + 1) & (args.size() - 1);
  }
}

double LibSin(double x) { return std::sin(x); }
double LibCos(double x) { return std::cos(x); }
double LibAtan(double x) { return std::atan(x); }

}  // namespace

BENCHMARK(BM_Maths<crt_sin, false>)->Name("maths/crt_sin");
BENCHMARK(BM_Maths<LibSin, false>)->Name("maths/libm_sin");
BENCHMARK(BM_Maths<crt_cos, false>)->Name("maths/crt_cos");
BENCHMARK(BM_Maths<LibCos, false>)->Name("maths/libm_cos");
BENCHMARK(BM_Maths<crt_atan, true>)->Name("maths/crt_atan");
BENCHMARK(BM_Maths<LibAtan, true>)->Name("maths/libm_atan");
