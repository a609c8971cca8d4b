// Inside crt_atan, crt_sin and crt_cos: the argument reduction, the fast double-double
// evaluations and the slow exact ones. Each function first evaluates in double-double
// (about 100 correct bits) and rounds once; only when that value lies too close to the
// half-way point between two doubles to decide the rounding does it evaluate again in
// 256-bit fixed point (math_exact.cpp). Declared here for the tests, which check both.
#pragma once

#include <cstdint>

#include "crt/double_double.h"

namespace crt_math {

// |x| = (4n + quadrant) * pi / 2 + r, |r| <= pi / 4 (a hair more at the rounding edge).
// fraction holds |r| / (pi / 2) as 0.fraction[0]fraction[1]fraction[2] * 2^exponent,
// fraction[0] with its top bit set; negative is the sign of r.
struct Reduction {
  int quadrant;
  bool negative;
  uint64_t fraction[3];
  int exponent;
};

// For finite |x| >= pi / 4: exact integer arithmetic on the bits of 2 / pi (Payne and
// Hanek), the same for every size of argument.
Reduction ReducePiOver2(double ax);
// r as a double-double, from a reduction.
Dd ReducedAngle(const Reduction& red);
// The same for pi / 4 < |x| < 2^20 in double-double (Cody and Waite): false, and nothing
// set, where r comes out below 2^-20 and the pieces of pi / 2 are not close enough.
bool ReduceModerate(double ax, int* quadrant, Dd* r);

// The j of the 64th j / 64 nearest x (halves away from zero), found exactly. Adding 0.5 to
// x * 64 would round 0.5 - 2^-54 up to 1: j / 64 would then be further from x than x
// itself, and x - j / 64, which the callers take as exact, would not be.
inline int NearestSixtyFourth(double x) {
  const double scaled = x * 64.0;      // exact
  int j = static_cast<int>(scaled);    // toward zero
  const double fraction = scaled - j;  // exact: j is scaled's whole part
  if (fraction >= 0.5) return j + 1;
  if (fraction <= -0.5) return j - 1;
  return j;
}

// sin(r) and cos(r) in double-double for |r| <= pi / 4 + 2^-40.
Dd SinReduced(Dd r);
Dd CosReduced(Dd r);
// atan(z) in double-double for 0 <= z <= 1.
Dd AtanReduced(Dd z);

// The values in double-double, within 2^-kErrorBits of the exact ones (relative), for
// the arguments that reach this path: finite, |x| >= 2^-27, and |x| <= 2^54 for atan.
Dd SinDd(double x);
Dd CosDd(double x);
Dd AtanDd(double x);

// The same values again in 256-bit fixed point, correctly rounded; and their first 159
// bits, for the tests, as three doubles that do not overlap.
double SinExact(double x);
double CosExact(double x);
double AtanExact(double x);
struct Wide {
  double hi, mid, lo;
};
Wide SinWide(double x);
Wide CosWide(double x);
Wide AtanWide(double x);

// The rounding of v to the nearest double when every value within v * (1 +- 2^-kErrorBits)
// rounds the same way, else 0 with *sure set to false.
constexpr int kErrorBits = 88;
double RoundIfSure(Dd v, bool* sure);

}  // namespace crt_math
