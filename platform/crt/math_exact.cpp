// The slow path of crt_sin, crt_cos and crt_atan: the same values in 256-bit fixed point,
// for the rare arguments whose double-double value lies too near the half-way point
// between two doubles. The hardest doubles known for these functions need about 120 bits
// to decide their rounding; this path keeps about 150 (for atan, the last error is a
// double's rounding of a Newton step of about 2^-100; sin and cos keep more).
#include "crt/math_internal.h"
#include "crt/math_tables.h"

namespace crt_math {
namespace {

// A number from 0 to 2^32 in units of 2^-256: word[8] is the integer part, word[0] the
// lowest 32 bits of the fraction.
constexpr int kFixedWords = 9;
struct Fixed {
  uint32_t word[kFixedWords] = {};
};

bool IsZero(const Fixed& a) {
  for (uint32_t w : a.word) {
    if (w != 0) return false;
  }
  return true;
}
bool Less(const Fixed& a, const Fixed& b) {
  for (int i = kFixedWords - 1; i >= 0; --i) {
    if (a.word[i] != b.word[i]) return a.word[i] < b.word[i];
  }
  return false;
}
Fixed Plus(const Fixed& a, const Fixed& b) {
  Fixed s;
  uint64_t carry = 0;
  for (int i = 0; i < kFixedWords; ++i) {
    uint64_t t = uint64_t{a.word[i]} + b.word[i] + carry;
    s.word[i] = static_cast<uint32_t>(t);
    carry = t >> 32;
  }
  return s;
}
Fixed Minus(const Fixed& a, const Fixed& b) {  // a >= b
  Fixed d;
  uint64_t borrow = 0;
  for (int i = 0; i < kFixedWords; ++i) {
    uint64_t t = uint64_t{a.word[i]} - b.word[i] - borrow;
    d.word[i] = static_cast<uint32_t>(t);
    borrow = (t >> 32) & 1;
  }
  return d;
}
Fixed Times(const Fixed& a, const Fixed& b) {  // truncated to 2^-256
  uint32_t full[2 * kFixedWords] = {};
  for (int i = 0; i < kFixedWords; ++i) {
    uint64_t carry = 0;
    for (int j = 0; j < kFixedWords; ++j) {
      uint64_t t = full[i + j] + uint64_t{a.word[i]} * b.word[j] + carry;
      full[i + j] = static_cast<uint32_t>(t);
      carry = t >> 32;
    }
    full[i + kFixedWords] = static_cast<uint32_t>(carry);
  }
  Fixed p;
  for (int i = 0; i < kFixedWords; ++i) p.word[i] = full[i + kFixedWords - 1];
  return p;
}
Fixed DividedBy(const Fixed& a, uint32_t n) {
  Fixed q;
  uint64_t rest = 0;
  for (int i = kFixedWords - 1; i >= 0; --i) {
    uint64_t t = (rest << 32) | a.word[i];
    q.word[i] = static_cast<uint32_t>(t / n);
    rest = t % n;
  }
  return q;
}
void SetBit(Fixed* a, int bit) {  // bit 0 is worth 2^-256; bits outside are dropped
  if (bit >= 0 && bit < 32 * kFixedWords) a->word[bit / 32] |= uint32_t{1} << (bit % 32);
}
int TopBit(const Fixed& a) {
  for (int i = kFixedWords - 1; i >= 0; --i) {
    for (int b = 31; b >= 0; --b) {
      if ((a.word[i] >> b) & 1) return 32 * i + b;
    }
  }
  return -1;
}
int BitOf(const Fixed& a, int bit) { return bit < 0 ? 0 : static_cast<int>((a.word[bit / 32] >> (bit % 32)) & 1); }

// m * 2^e, m < 2^64, bits below 2^-256 dropped.
Fixed FromScaled(uint64_t m, int e) {
  Fixed a;
  for (int b = 0; b < 64; ++b) {
    if ((m >> b) & 1) SetBit(&a, b + e + 256);
  }
  return a;
}
// A finite double >= 0 as m * 2^e.
void Decompose(double d, uint64_t* m, int* e) {
  uint64_t bits = Bits(d);
  int biased = static_cast<int>(bits >> 52);
  *m = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0) *m |= uint64_t{1} << 52;
  *e = (biased != 0 ? biased : 1) - 1075;
}
Fixed FromDouble(double d) {  // d >= 0
  uint64_t m;
  int e;
  Decompose(d, &m, &e);
  return FromScaled(m, e);
}
Fixed FromDd(Dd v) {  // v > 0
  Fixed hi = FromDouble(v.hi);
  return v.lo < 0 ? Minus(hi, FromDouble(-v.lo)) : Plus(hi, FromDouble(v.lo));
}
Fixed One() {
  Fixed a;
  a.word[kFixedWords - 1] = 1;
  return a;
}
// a * d for a double d >= 0, with a * d below 2^32.
Fixed TimesDouble(const Fixed& a, double d) {
  uint64_t m;
  int e;
  Decompose(d, &m, &e);
  Fixed p = Times(a, FromScaled(m, -53));
  int shift = e + 53;
  Fixed s;
  for (int bit = TopBit(p); bit >= 0; --bit) {
    if (BitOf(p, bit)) SetBit(&s, bit + shift);
  }
  return s;
}

// The nearest double to a > 0 (a value exactly half-way does not arise).
double Nearest(const Fixed& a) {
  int top = TopBit(a);
  uint64_t m = 0;
  for (int k = 0; k < 53; ++k) m = (m << 1) | static_cast<uint64_t>(BitOf(a, top - k));
  if (BitOf(a, top - 53)) ++m;
  return static_cast<double>(m) * Pow2(top - 52 - 256);
}
double Signed(double magnitude, bool negative) { return negative ? -magnitude : magnitude; }

Fixed PiOver2() {
  Fixed a = One();
  for (int k = 0; k < 4; ++k) {
    a.word[7 - 2 * k] = static_cast<uint32_t>(kPiOver2Bits[k] >> 32);
    a.word[6 - 2 * k] = static_cast<uint32_t>(kPiOver2Bits[k]);
  }
  return a;
}

// sin r or cos r for 0 <= r < 1: the Taylor series, positive and negative terms apart.
Fixed Series(const Fixed& r, bool sine) {
  Fixed r2 = Times(r, r);
  Fixed term = sine ? r : One();
  Fixed plus = term, minus;
  for (uint32_t k = sine ? 2 : 1; !IsZero(term); k += 2) {
    term = DividedBy(Times(term, r2), k * (k + 1));
    if (((k + (sine ? 0 : 1)) / 2) % 2 == 1) {
      minus = Plus(minus, term);
    } else {
      plus = Plus(plus, term);
    }
  }
  return Minus(plus, minus);
}

// |x| = quadrant * pi / 2 + r (mod 2 pi), r = +-angle.
struct Angle {
  int quadrant;
  bool negative;
  Fixed angle;
};
Angle Reduce(double ax) {
  if (ax <= 0x1p-1 * 0x1.921fb54442d18p+0) return {0, false, FromDouble(ax)};
  Reduction red = ReducePiOver2(ax);
  Fixed f;
  for (int i = 0; i < 192; ++i) {
    if ((red.fraction[i / 64] >> (63 - i % 64)) & 1) SetBit(&f, 256 + red.exponent - 1 - i);
  }
  return {red.quadrant, red.negative, Times(f, PiOver2())};
}

// sin or cos of |x| by quadrant; the sign comes back in *negative.
Fixed Trig(double ax, bool sine, bool* negative) {
  Angle a = Reduce(ax);
  bool use_sine = sine != ((a.quadrant & 1) != 0);
  Fixed v = Series(a.angle, use_sine);
  bool flip = sine ? (a.quadrant & 2) != 0 : (a.quadrant == 1 || a.quadrant == 2);
  *negative = flip != (use_sine && a.negative);
  return v;
}

// One Newton step on sin(a) - k cos(a) = 0 from a, good to 2^-100 or better.
Fixed NewtonTan(const Fixed& a, double k) {
  Fixed s = Series(a, true), c = Series(a, false);
  Fixed kc = TimesDouble(c, k);
  bool f_negative = Less(s, kc);
  Fixed f = f_negative ? Minus(kc, s) : Minus(s, kc);
  if (IsZero(f)) return a;
  double slope = Nearest(c) + k * Nearest(s);
  Fixed step = FromDouble(Nearest(f) / slope);
  return f_negative ? Plus(a, step) : Minus(a, step);
}

// The first 53 * 3 bits of a > 0, as three doubles.
Wide WideOf(const Fixed& a, bool negative) {
  int top = TopBit(a);
  double part[3];
  for (int p = 0; p < 3; ++p) {
    uint64_t m = 0;
    for (int k = 0; k < 53; ++k) m = (m << 1) | static_cast<uint64_t>(BitOf(a, top - 53 * p - k));
    part[p] = Signed(static_cast<double>(m) * Pow2(top - 53 * p - 52 - 256), negative);
  }
  return {part[0], part[1], part[2]};
}

Fixed SinValue(double x, bool* negative) {
  Fixed v = Trig(Abs(x), true, negative);
  *negative = *negative != (x < 0);
  return v;
}

Fixed AtanValue(double x) {
  double ax = Abs(x);
  if (ax <= 1.0) {
    // tan(v) = ax, from the double-double value.
    return NewtonTan(FromDd(AtanReduced({ax, 0.0})), ax);
  }
  // v = pi / 2 - w with tan(w) = 1 / ax, that is cos(w) - ax sin(w) = 0.
  Fixed w = FromDd(AtanReduced(Div(Dd{1.0, 0.0}, Dd{ax, 0.0})));
  Fixed s = Series(w, true), c = Series(w, false);
  Fixed ks = TimesDouble(s, ax);
  bool g_negative = Less(c, ks);
  Fixed g = g_negative ? Minus(ks, c) : Minus(c, ks);
  if (!IsZero(g)) {
    double slope = Nearest(s) + ax * Nearest(c);
    Fixed step = FromDouble(Nearest(g) / slope);
    w = g_negative ? Minus(w, step) : Plus(w, step);
  }
  return Minus(PiOver2(), w);
}

}  // namespace

double SinExact(double x) {
  bool negative;
  Fixed v = SinValue(x, &negative);
  return Signed(Nearest(v), negative);
}
double CosExact(double x) {
  bool negative;
  Fixed v = Trig(Abs(x), false, &negative);
  return Signed(Nearest(v), negative);
}
double AtanExact(double x) { return Signed(Nearest(AtanValue(x)), x < 0); }

Wide SinWide(double x) {
  bool negative;
  Fixed v = SinValue(x, &negative);
  return WideOf(v, negative);
}
Wide CosWide(double x) {
  bool negative;
  Fixed v = Trig(Abs(x), false, &negative);
  return WideOf(v, negative);
}
Wide AtanWide(double x) { return WideOf(AtanValue(x), x < 0); }

double RoundIfSure(Dd v, bool* sure) {
  double err = Abs(v.hi) * Pow2(-kErrorBits);
  double down = v.hi + (v.lo - err);
  double up = v.hi + (v.lo + err);
  *sure = down == up;
  return down;
}

}  // namespace crt_math
