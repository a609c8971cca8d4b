// Double-double arithmetic: a value is the unevaluated sum hi + lo of two doubles, with
// |lo| at most half an ulp of hi, about 106 bits. Built from plain IEEE double operations
// only (no fused multiply-add, no long double), so every compiler gives the same bits;
// the build turns contraction off (-ffp-contract=off), which these depend on.
#pragma once

#include <cstdint>
#include <cstring>

namespace crt_math {

struct Dd {
  double hi;
  double lo;
};

inline uint64_t Bits(double x) {
  uint64_t b;
  memcpy(&b, &x, sizeof b);
  return b;
}
inline double FromBits(uint64_t b) {
  double x;
  memcpy(&x, &b, sizeof x);
  return x;
}
inline double Abs(double x) { return FromBits(Bits(x) & ~(uint64_t{1} << 63)); }
// 2^k for -1022 <= k <= 1023.
inline double Pow2(int k) { return FromBits(static_cast<uint64_t>(k + 1023) << 52); }

// a + b exactly, when |a| >= |b| or a is 0.
inline Dd QuickTwoSum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}
// a + b exactly, any order.
inline Dd TwoSum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}
// Dekker's split: a = hi + lo, each with at most 26 significant bits.
inline void Split(double a, double* hi, double* lo) {
  double c = 134217729.0 * a;  // 2^27 + 1
  *hi = c - (c - a);
  *lo = a - *hi;
}
// a * b exactly (for |a|, |b| well inside the double range).
inline Dd TwoProd(double a, double b) {
  double p = a * b;
  double ah, al, bh, bl;
  Split(a, &ah, &al);
  Split(b, &bh, &bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline Dd Add(Dd a, Dd b) {
  Dd s = TwoSum(a.hi, b.hi);
  Dd t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}
inline Dd Add(Dd a, double b) {
  Dd s = TwoSum(a.hi, b);
  s.lo += a.lo;
  return QuickTwoSum(s.hi, s.lo);
}
inline Dd Neg(Dd a) { return {-a.hi, -a.lo}; }
inline Dd Mul(Dd a, Dd b) {
  Dd p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}
inline Dd Mul(Dd a, double b) {
  Dd p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}
inline Dd Div(Dd a, Dd b) {
  // A quotient digit, then a second one from the exact remainder a - b * q1.
  double q1 = a.hi / b.hi;
  Dd p = Mul(b, q1);
  Dd r = TwoSum(a.hi, -p.hi);
  r.lo = (r.lo - p.lo) + a.lo;
  double q2 = (r.hi + r.lo) / b.hi;
  return QuickTwoSum(q1, q2);
}

}  // namespace crt_math
