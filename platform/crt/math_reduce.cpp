// Argument reduction by pi / 2 for any finite double: |x| times the bits of 2 / pi in
// exact integer arithmetic. Only the bits of 2 / pi that can reach the quadrant or the
// fraction take part, so a huge argument costs no more than a small one, and the
// fraction keeps 192 significant bits however close x lies to a multiple of pi / 2
// (no double lies closer than about 2^-61 to one).
#include "crt/math_internal.h"
#include "crt/math_tables.h"

namespace crt_math {
namespace {

// a * b as hi:lo, from 32-bit halves (the same on every compiler).
void Mul64(uint64_t a, uint64_t b, uint64_t* hi, uint64_t* lo) {
  uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
  uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  uint64_t mid = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
  *lo = (mid << 32) | (p00 & 0xFFFFFFFFu);
  *hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// 64 bits of 2 / pi starting at bit `first` (bit 1 is the first after the binary point).
uint64_t TwoOverPiWord(int first) {
  int word = (first - 1) / 64, shift = (first - 1) % 64;
  uint64_t w = kTwoOverPiBits[word] << shift;
  if (shift != 0) w |= kTwoOverPiBits[word + 1] >> (64 - shift);
  return w;
}

// Bit i (0 = least significant) of a big number held most significant word first.
constexpr int kWords = 5;
int BitAt(const uint64_t* n, int i) { return static_cast<int>((n[kWords - 1 - i / 64] >> (i % 64)) & 1); }
uint64_t WordFrom(const uint64_t* n, int top) {  // bits top .. top - 63, zeros below bit 0
  uint64_t w = 0;
  for (int k = 0; k < 64; ++k) w = (w << 1) | static_cast<uint64_t>(top - k >= 0 ? BitAt(n, top - k) : 0);
  return w;
}

}  // namespace

Reduction ReducePiOver2(double ax) {
  uint64_t bits = Bits(ax);
  int biased = static_cast<int>(bits >> 52);
  uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int e = biased - 1075;  // ax = m * 2^e, and e >= -53 here

  // The bits of 2 / pi before `first` only add multiples of 4 to m * 2^e * 2 / pi.
  int first = e - 1 > 1 ? e - 1 : 1;
  uint64_t window[4];
  for (int k = 0; k < 4; ++k) window[k] = TwoOverPiWord(first + 64 * k);

  // product = m * window; its binary point lies `point` bits above its lowest bit.
  uint64_t product[kWords] = {};
  uint64_t carry = 0;
  for (int k = 3; k >= 0; --k) {
    uint64_t hi, lo;
    Mul64(m, window[k], &hi, &lo);
    lo += carry;
    hi += lo < carry ? 1 : 0;
    product[k + 1] = lo;
    carry = hi;
  }
  product[0] = carry;
  int point = first + 255 - e;

  Reduction red{};
  red.quadrant = BitAt(product, point) + 2 * BitAt(product, point + 1);
  // Keep the fraction below the point, then take the nearer multiple of pi / 2.
  for (int i = kWords * 64 - 1; i >= point; --i) product[kWords - 1 - i / 64] &= ~(uint64_t{1} << (i % 64));
  if (BitAt(product, point - 1)) {
    red.quadrant = (red.quadrant + 1) & 3;
    red.negative = true;
    // 2^point - fraction: the two's complement, cut back to the fraction's bits.
    uint64_t borrow = 1;
    for (int k = kWords - 1; k >= 0; --k) {
      product[k] = ~product[k] + borrow;
      borrow = borrow && product[k] == 0 ? 1 : 0;
    }
    for (int i = kWords * 64 - 1; i >= point; --i) product[kWords - 1 - i / 64] &= ~(uint64_t{1} << (i % 64));
  }
  int top = point - 1;
  while (top >= 0 && !BitAt(product, top)) --top;
  if (top < 0) return red;  // cannot happen for a double, pi being irrational
  for (int k = 0; k < 3; ++k) red.fraction[k] = WordFrom(product, top - 64 * k);
  red.exponent = top + 1 - point;
  return red;
}

bool ReduceModerate(double ax, int* quadrant, Dd* r) {
  if (!(ax < 0x1p20)) return false;
  // k < 2^20, so k times each 33-bit piece is exact, and x - k * piece[0] too (x and
  // k * pi / 2 lie within a factor of two).
  double k = static_cast<double>(static_cast<int64_t>(ax * 0x1.45f306dc9c883p-1 + 0.5));  // 2 / pi
  Dd v = TwoSum(ax - k * kPiOver2Pieces[0], -(k * kPiOver2Pieces[1]));
  v = Add(v, -(k * kPiOver2Pieces[2]));
  v = Add(v, Neg(TwoProd(k, kPiOver2Pieces[3])));
  // What the pieces leave out of pi / 2 (2^-150, times k) stays below 2^-110 of |r|.
  if (Abs(v.hi) < 0x1p-20) return false;
  *quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
  *r = v;
  return true;
}

Dd ReducedAngle(const Reduction& red) {
  if (red.fraction[0] == 0) return {0.0, 0.0};
  // The fraction's top 53, next 53 and next 22 bits are exact doubles.
  const uint64_t* f = red.fraction;
  double a = static_cast<double>(f[0] >> 11) * Pow2(red.exponent - 53);
  double b = static_cast<double>(((f[0] & 0x7FF) << 42) | (f[1] >> 22)) * Pow2(red.exponent - 106);
  double c = static_cast<double>(f[1] & 0x3FFFFF) * Pow2(red.exponent - 128);
  Dd frac = QuickTwoSum(a, b);
  frac.lo += c;
  Dd r = Mul(frac, kPiOver2);
  return red.negative ? Neg(r) : r;
}

}  // namespace crt_math
