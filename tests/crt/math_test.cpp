// crt_atan, crt_sin and crt_cos against MPFR's correctly rounded values, on the ranges
// the game and the autopilot use and across the whole double domain: not one result may
// differ in a single bit. The slow exact path, which only the rare arguments near a
// rounding boundary reach, is checked on its own.
#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "crt/math.h"
#include "crt/math_internal.h"

namespace {

enum class Fn { kSin, kCos, kAtan };
const char* Name(Fn f) { return f == Fn::kSin ? "sin" : f == Fn::kCos ? "cos" : "atan"; }

// The function in MPFR, rounded as `out` is set up (53 bits for a double).
int Mpfr(Fn f, mpfr_t out, mpfr_t x) {
  if (f == Fn::kSin) return mpfr_sin(out, x, MPFR_RNDN);
  if (f == Fn::kCos) return mpfr_cos(out, x, MPFR_RNDN);
  return mpfr_atan(out, x, MPFR_RNDN);
}

// MPFR's value rounded as a double would be, subnormals included.
double Reference(Fn f, double x) {
  static bool ranged = [] {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
    return true;
  }();
  (void)ranged;
  mpfr_t v;
  mpfr_init2(v, 53);
  mpfr_set_d(v, x, MPFR_RNDN);
  int t = Mpfr(f, v, v);
  t = mpfr_check_range(v, t, MPFR_RNDN);
  mpfr_subnormalize(v, t, MPFR_RNDN);
  double r = mpfr_get_d(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

double Ours(Fn f, double x) { return f == Fn::kSin ? crt_sin(x) : f == Fn::kCos ? crt_cos(x) : crt_atan(x); }

bool SameBits(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return memcmp(&a, &b, sizeof a) == 0;
}

std::string Hex(double x) {
  char text[40];
  snprintf(text, sizeof text, "%a", x);
  return text;
}

// How many arguments a set draws: PELLUX_MATH_SWEEP multiplies them for a long run.
long Scaled(long n) {
  const char* sweep = getenv("PELLUX_MATH_SWEEP");
  long factor = sweep != nullptr ? atol(sweep) : 1;
  return n * (factor > 0 ? factor : 1);
}

double Uniform(std::mt19937_64& g, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g); }
double AnyBits(std::mt19937_64& g) {
  uint64_t b = g();
  double x;
  memcpy(&x, &b, sizeof x);
  return x;
}
double Signed(std::mt19937_64& g, double x) { return (g() & 1) ? -x : x; }

struct ArgumentSet {
  const char* name;
  long count;
  std::function<double(std::mt19937_64&)> draw;
};

// The game's angles: aims and steers in radians (-93 to 273 degrees, and homing angles
// of -pi / 2 to 3 pi / 2), the autopilot's guide phases, and the aim's slopes dy / dx
// across a 400 x 300 field.
const std::vector<ArgumentSet>& TrigSets() {
  static const std::vector<ArgumentSet> sets = {
      {"game angles -2..5", 600000, [](std::mt19937_64& g) { return Uniform(g, -2.0, 5.0); }},
      {"guide phases 0..2^20", 150000, [](std::mt19937_64& g) { return Uniform(g, 0.0, 0x1p20); }},
      {"magnitudes 2^-30..2^64", 150000,
       [](std::mt19937_64& g) { return Signed(g, std::ldexp(Uniform(g, 1.0, 2.0), static_cast<int>(g() % 94) - 30)); }},
      {"any finite double", 100000,
       [](std::mt19937_64& g) {
         double x;
         do x = AnyBits(g);
         while (!std::isfinite(x));
         return x;
       }},
      // The doubles nearest k pi / 2 and their neighbours: the hardest cancellations of
      // the reduction, on both sides of the moderate path's limit of 2^20.
      {"near k pi / 2", 100000, [](std::mt19937_64& g) {
         double k = static_cast<double>(g() % 2000000);
         double x = std::nextafter(k * 1.5707963267948966, 0.0);
         for (int steps = static_cast<int>(g() % 5); steps > 0; --steps) x = std::nextafter(x, 1e300);
         return x;
       }}};
  return sets;
}
const std::vector<ArgumentSet>& AtanSets() {
  static const std::vector<ArgumentSet> sets = {
      {"field slopes", 600000,
       [](std::mt19937_64& g) {
         double dx = Uniform(g, -400.0, 400.0);
         return Uniform(g, -300.0, 300.0) / (g() % 8 == 0 ? std::round(dx) + 0.5 : dx);
       }},
      {"-4..4", 200000, [](std::mt19937_64& g) { return Uniform(g, -4.0, 4.0); }},
      {"magnitudes 2^-30..2^60", 200000,
       [](std::mt19937_64& g) { return Signed(g, std::ldexp(Uniform(g, 1.0, 2.0), static_cast<int>(g() % 90) - 30)); }},
      {"any finite double", 100000, [](std::mt19937_64& g) {
         double x;
         do x = AnyBits(g);
         while (!std::isfinite(x));
         return x;
       }}};
  return sets;
}

// Runs every set through f; prints the figures the test stage reports.
void CheckAgainstMpfr(Fn f, const std::vector<ArgumentSet>& sets) {
  long tried = 0, differ = 0;
  for (const ArgumentSet& set : sets) {
    std::mt19937_64 g(static_cast<uint64_t>(set.count) * 7919 + static_cast<uint64_t>(f));
    long n = Scaled(set.count), set_differ = 0;
    for (long i = 0; i < n; ++i) {
      double x = set.draw(g);
      double want = Reference(f, x), got = Ours(f, x);
      if (!SameBits(got, want)) {
        if (++set_differ <= 5) {
          ADD_FAILURE() << Name(f) << "(" << Hex(x) << ") = " << Hex(got) << ", MPFR gives " << Hex(want) << " ["
                        << set.name << "]";
        }
      }
    }
    tried += n;
    differ += set_differ;
  }
  printf("maths: %s against MPFR: %ld arguments, %ld differ\n", Name(f), tried, differ);
  EXPECT_EQ(differ, 0);
}

}  // namespace

TEST(CrtMath, SinMatchesMpfr) { CheckAgainstMpfr(Fn::kSin, TrigSets()); }
TEST(CrtMath, CosMatchesMpfr) { CheckAgainstMpfr(Fn::kCos, TrigSets()); }
TEST(CrtMath, AtanMatchesMpfr) { CheckAgainstMpfr(Fn::kAtan, AtanSets()); }

// The edges of each path and the values the C library treats specially.
TEST(CrtMath, SpecialAndBoundaryArguments) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> edges = {0.0,
                               inf,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::denorm_min(),
                               std::nextafter(std::numeric_limits<double>::min(), 0.0),
                               std::numeric_limits<double>::min(),
                               std::numeric_limits<double>::max(),
                               0x1p-27,
                               0x1p-26,
                               0x1p-20,
                               0x1.921fb54442d18p-1,  // pi / 4: no reduction up to here
                               0x1.921fb54442d18p+0,  // pi / 2
                               0x1.921fb54442d18p+1,  // pi
                               1.0,
                               1.57,
                               3.14,
                               0x1p20,
                               0x1p54,
                               0x1p60,
                               0x1p1023,
                               0x1.6ac5b262ca1ffp+849};  // the double nearest a multiple of pi / 2
  // Halfway between two 64ths, where the table's angle changes: just below 1/128 the
  // nearest 64th is 0, not 1/64.
  for (int k = 1; k < 128; k += 2) edges.push_back(k / 128.0);
  std::vector<double> args;
  for (double e : edges) {
    for (double x : {e, std::nextafter(e, 0.0), std::nextafter(e, inf)}) {
      args.push_back(x);
      args.push_back(-x);
    }
  }
  for (Fn f : {Fn::kSin, Fn::kCos, Fn::kAtan}) {
    for (double x : args) EXPECT_TRUE(SameBits(Ours(f, x), Reference(f, x))) << Name(f) << "(" << Hex(x) << ")";
  }
  // Signed zeros and NaN as the C library gives them.
  EXPECT_TRUE(std::signbit(crt_sin(-0.0)));
  EXPECT_TRUE(std::signbit(crt_atan(-0.0)));
  EXPECT_EQ(crt_cos(-0.0), 1.0);
  EXPECT_TRUE(std::isnan(crt_sin(inf)) && std::isnan(crt_cos(-inf)) && std::isnan(crt_atan(NAN)));
}

namespace {

// The relative distance of a value from MPFR's at 400 bits, as a power of two.
double Log2Error(Fn f, double x, double hi, double mid, double lo) {
  mpfr_t ref, got;
  mpfr_inits2(400, ref, got, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_d(ref, x, MPFR_RNDN);
  Mpfr(f, ref, ref);
  mpfr_set_d(got, hi, MPFR_RNDN);
  mpfr_add_d(got, got, mid, MPFR_RNDN);
  mpfr_add_d(got, got, lo, MPFR_RNDN);
  mpfr_sub(got, got, ref, MPFR_RNDN);
  mpfr_div(got, got, ref, MPFR_RNDN);
  double e = std::fabs(mpfr_get_d(got, MPFR_RNDN));
  mpfr_clears(ref, got, static_cast<mpfr_ptr>(nullptr));
  return e == 0 ? -1000.0 : std::log2(e);
}

struct Path {
  Fn f;
  const std::vector<ArgumentSet>& sets;
};
const Path kPaths[] = {{Fn::kSin, TrigSets()}, {Fn::kCos, TrigSets()}, {Fn::kAtan, AtanSets()}};

// Calls check(f, x) on a sample of every set, skipping the arguments answered before the
// double-double path (tiny ones, and atan's beyond 2^54).
template <typename Check>
long ForSample(long per_set, Check check) {
  long tried = 0;
  for (const Path& p : kPaths) {
    for (const ArgumentSet& set : p.sets) {
      std::mt19937_64 g(static_cast<uint64_t>(set.count) + 17);
      for (long i = 0; i < Scaled(per_set); ++i) {
        double x = set.draw(g);
        double ax = std::fabs(x);
        if (ax < 0x1p-26 || (p.f == Fn::kAtan && ax > 0x1p54)) continue;
        ++tried;
        check(p.f, x);
      }
    }
  }
  return tried;
}

}  // namespace

// The rounding test trusts the double-double values to 2^-kErrorBits; they must keep to it
// with room to spare (a missing piece of pi / 2 or a short series shows here long before
// it changes a rounding).
TEST(CrtMath, DoubleDoubleStaysWithinItsBound) {
  double worst = -1000.0;
  long tried = ForSample(4000, [&](Fn f, double x) {
    crt_math::Dd v = f == Fn::kSin ? crt_math::SinDd(x) : f == Fn::kCos ? crt_math::CosDd(x) : crt_math::AtanDd(x);
    double e = Log2Error(f, x, v.hi, v.lo, 0.0);
    EXPECT_LT(e, -crt_math::kErrorBits - 8) << Name(f) << "(" << Hex(x) << ")";
    if (e > worst) worst = e;
  });
  printf("maths: double-double path: %ld arguments, worst relative error 2^%.1f\n", tried, worst);
}

// The exact path decides the roundings the double-double path cannot: its values must
// be good to far more bits than any double's rounding needs, and round right.
TEST(CrtMath, ExactPathMatchesMpfr) {
  long differ = 0;
  double worst = -1000.0;
  long tried = ForSample(2000, [&](Fn f, double x) {
    crt_math::Wide w = f == Fn::kSin   ? crt_math::SinWide(x)
                       : f == Fn::kCos ? crt_math::CosWide(x)
                                       : crt_math::AtanWide(x);
    double e = Log2Error(f, x, w.hi, w.mid, w.lo);
    EXPECT_LT(e, -140.0) << "exact " << Name(f) << "(" << Hex(x) << ")";
    if (e > worst) worst = e;
    double got = f == Fn::kSin ? crt_math::SinExact(x) : f == Fn::kCos ? crt_math::CosExact(x) : crt_math::AtanExact(x);
    double want = Reference(f, x);
    if (!SameBits(got, want) && ++differ <= 5) {
      ADD_FAILURE() << "exact " << Name(f) << "(" << Hex(x) << ") = " << Hex(got) << ", MPFR gives " << Hex(want);
    }
  });
  printf("maths: exact path against MPFR: %ld arguments, %ld differ, worst relative error 2^%.1f\n", tried, differ,
         worst);
  EXPECT_EQ(differ, 0);
}
