// crt_atan: for |x| > 1, atan(|x|) = pi / 2 - atan(1 / |x|); then with c = j / 64 the
// nearest 64th, atan(z) = atan(c) + atan((z - c) / (1 + z c)), the first from the table,
// the second a short series (|t| <= 1/128).
#include "crt/math.h"
#include "crt/math_internal.h"
#include "crt/math_tables.h"

namespace crt_math {

Dd AtanReduced(Dd z) {
  int j = NearestSixtyFourth(z.hi);
  double c = j / 64.0;
  // z.hi - c is exact: both are multiples of z.hi's ulp, and the difference is small.
  Dd num = TwoSum(z.hi - c, z.lo);
  Dd den = Add(Mul(z, c), 1.0);
  Dd t = j == 0 ? z : Div(num, den);

  // u = t^2 <= 2^-14: t plus a correction below 2^-16 of it, which needs about 80 bits.
  // The coefficients do not shrink, so the first three terms of the correction are
  // double-double and the rest (below 2^-56 of t) a double.
  Dd u = Mul(t, t);
  double uh = u.hi;
  double tail = kAtanTaylor[4].hi +
                uh * (kAtanTaylor[5].hi + uh * (kAtanTaylor[6].hi + uh * (kAtanTaylor[7].hi + uh * kAtanTaylor[8].hi)));
  Dd s = Add(kAtanTaylor[2], Mul(u, Add(kAtanTaylor[3], uh * tail)));
  s = Add(kAtanTaylor[1], Mul(u, s));
  Dd atan_t = Add(t, Mul(Mul(t, u), s));
  return j == 0 ? atan_t : Add(kAtan64ths[j], atan_t);
}

Dd AtanDd(double x) {
  double ax = Abs(x);
  Dd v;
  if (ax <= 1.0) {
    v = AtanReduced({ax, 0.0});
  } else {
    Dd inverse = Div(Dd{1.0, 0.0}, Dd{ax, 0.0});
    v = Add(kPiOver2, Neg(AtanReduced(inverse)));
  }
  return x < 0 ? Neg(v) : v;
}

}  // namespace crt_math

using namespace crt_math;

double crt_atan(double x) {
  double ax = Abs(x);
  if (ax < 0x1p-27) return x;  // atan(x) = x (1 - x^2 / 3 ...) rounds to x; 0, -0, subnormals
  if (!(ax <= 0x1p54)) {
    if (ax != ax) return x + x;  // NaN
    // pi / 2 - 1 / x rounds to the double below pi / 2 (infinity included).
    return x < 0 ? -kPiOver2.hi : kPiOver2.hi;
  }
  bool sure;
  double rounded = RoundIfSure(AtanDd(x), &sure);
  return sure ? rounded : AtanExact(x);
}
