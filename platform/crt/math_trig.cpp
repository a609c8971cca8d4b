// crt_sin and crt_cos: reduce by pi / 2, split r = j / 64 + t, and combine the table's
// sin(j / 64) and cos(j / 64) with short Taylor series of t (|t| <= 1/128).
#include "crt/math.h"
#include "crt/math_internal.h"
#include "crt/math_tables.h"

namespace crt_math {
namespace {

constexpr double kPiOver4 = 0x1.921fb54442d18p-1;  // a little below pi / 4

struct SinCos {
  Dd sin, cos;
};

SinCos SinCosOfSmall(Dd t) {
  // u = t^2 <= 2^-14. Each series is t (or 1) plus a correction below 2^-16 of it, which
  // needs about 80 bits; inside the correction, the terms past the second shrink by
  // 2^-14 each and need no more than a double.
  Dd u = Mul(t, t);
  double uh = u.hi;
  double sin_tail = kSinTaylor[3].hi + uh * (kSinTaylor[4].hi + uh * (kSinTaylor[5].hi + uh * kSinTaylor[6].hi));
  Dd s = Add(kSinTaylor[1], Mul(u, Add(kSinTaylor[2], uh * sin_tail)));
  Dd sin_t = Add(t, Mul(Mul(t, u), s));

  double cos_tail = kCosTaylor[3].hi + uh * (kCosTaylor[4].hi + uh * (kCosTaylor[5].hi + uh * kCosTaylor[6].hi));
  Dd c = Add(kCosTaylor[1], Mul(u, Add(kCosTaylor[2], uh * cos_tail)));
  Dd cos_t = Add(Dd{1.0, 0.0}, Mul(u, c));
  return {sin_t, cos_t};
}

// r = j / 64 + t, with sin(j / 64) and cos(j / 64) from the table (signed for j < 0).
struct Split64 {
  Dd t, sin_a, cos_a;
};
Split64 SplitAngle(Dd r) {
  int j = NearestSixtyFourth(r.hi);
  int aj = j < 0 ? -j : j;
  // Exact: r.hi and j / 64 are multiples of r.hi's ulp, and so is their small difference.
  Dd t = TwoSum(r.hi - j / 64.0, r.lo);
  Dd s = kSin64ths[aj];
  return {t, j < 0 ? Neg(s) : s, kCos64ths[aj]};
}

// The reduced angle of |x| and its quadrant.
Dd Reduce(double ax, int* quadrant) {
  if (ax <= kPiOver4) {
    *quadrant = 0;
    return {ax, 0.0};
  }
  Dd r;
  if (ReduceModerate(ax, quadrant, &r)) return r;
  Reduction red = ReducePiOver2(ax);
  *quadrant = red.quadrant;
  return ReducedAngle(red);
}

}  // namespace

Dd SinReduced(Dd r) {
  Split64 p = SplitAngle(r);
  SinCos sc = SinCosOfSmall(p.t);
  return Add(Mul(p.sin_a, sc.cos), Mul(p.cos_a, sc.sin));
}

Dd CosReduced(Dd r) {
  Split64 p = SplitAngle(r);
  SinCos sc = SinCosOfSmall(p.t);
  return Add(Mul(p.cos_a, sc.cos), Neg(Mul(p.sin_a, sc.sin)));
}

Dd SinDd(double x) {
  int quadrant;
  Dd r = Reduce(Abs(x), &quadrant);
  Dd v = quadrant & 1 ? CosReduced(r) : SinReduced(r);
  if ((quadrant & 2) != 0) v = Neg(v);
  return x < 0 ? Neg(v) : v;
}

Dd CosDd(double x) {
  int quadrant;
  Dd r = Reduce(Abs(x), &quadrant);
  Dd v = quadrant & 1 ? SinReduced(r) : CosReduced(r);
  return quadrant == 1 || quadrant == 2 ? Neg(v) : v;
}

}  // namespace crt_math

using namespace crt_math;

double crt_sin(double x) {
  double ax = Abs(x);
  // sin(x) = x (1 - x^2 / 6 ...) rounds to x below 2^-26: 0, -0 and the subnormals too.
  if (ax < 0x1p-26) return x;
  if (ax - ax != 0) return x - x;  // NaN stays NaN; sin(+-inf) is NaN
  bool sure;
  double rounded = RoundIfSure(SinDd(x), &sure);
  return sure ? rounded : SinExact(x);
}

double crt_cos(double x) {
  double ax = Abs(x);
  if (ax < 0x1p-27) return 1.0;  // 1 - x^2 / 2 lies above the half-way point below 1
  if (ax - ax != 0) return x - x;
  bool sure;
  double rounded = RoundIfSure(CosDd(x), &sure);
  return sure ? rounded : CosExact(x);
}
