#include "afx/quick_format.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int kMaxPrecision = 9;
constexpr uint64_t kPowersOfTen[kMaxPrecision + 1] = {1,      10,      100,      1000,      10000,
                                                      100000, 1000000, 10000000, 100000000, 1000000000};

// Appends to a buffer of fixed size; full once a byte did not fit.
class Output {
 public:
  Output(char* out, size_t size) : m_pOut(out), m_nSize(size) {}

  void Put(char c) {
    if (m_nLength + 1 < m_nSize) {
      m_pOut[m_nLength] = c;
    } else {
      m_bFull = true;
    }
    ++m_nLength;
  }
  // value's decimal digits, at least digits of them (zeros in front).
  void PutDecimal(uint64_t value, int digits = 1) {
    char reversed[20];
    int n = 0;
    do {
      reversed[n++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (; n < digits; --digits) Put('0');
    while (n > 0) Put(reversed[--n]);
  }
  int Finish() {
    if (m_bFull) return -1;
    m_pOut[m_nLength] = '\0';
    return static_cast<int>(m_nLength);
  }

 private:
  char* m_pOut;
  size_t m_nSize;
  size_t m_nLength = 0;
  bool m_bFull = false;
};

// The length of the conversion at fmt (just past its '%'), 0 for one not handled here.
size_t ConversionLength(const char* fmt) {
  if (fmt[0] == '%' || fmt[0] == 'd') return 1;
  if (fmt[0] == '.' && fmt[1] >= '0' && fmt[1] <= '0' + kMaxPrecision && fmt[2] == 'f') return 3;
  return 0;
}

bool Handled(const char* fmt) {
  for (const char* p = std::strchr(fmt, '%'); p != nullptr; p = std::strchr(p, '%')) {
    const size_t n = ConversionLength(p + 1);
    if (n == 0) return false;
    p += 1 + n;
  }
  return true;
}

void PutInt(Output* out, int value) {
  if (value < 0) out->Put('-');
  const int64_t wide = value;  // INT_MIN's magnitude fits only wider
  out->PutDecimal(static_cast<uint64_t>(wide < 0 ? -wide : wide));
}

// value as printf's "%.{precision}f": the exact binary value rounded to the nearest
// multiple of 10^-precision, a tie to the even one. False for NaN, the infinities and
// magnitudes from 2^63 on, which are left to printf.
bool PutFixed(Output* out, double value, int precision) {
#ifndef __SIZEOF_INT128__
  return false;  // no 128-bit integers on this target: printf formats the doubles
#else
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased == 0x7ff) return false;
  if (biased != 0) mantissa |= uint64_t{1} << 52;
  const int exponent = (biased == 0 ? 1 : biased) - 1075;  // value = mantissa * 2^exponent
  if (exponent > 10) return false;                         // 2^63 and up

  // scaled = value * 10^precision, below 2^63 * 10^9 < 2^93.
  const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * kPowersOfTen[precision];
  unsigned __int128 rounded;
  if (exponent >= 0) {
    rounded = scaled << exponent;
  } else if (-exponent >= 128) {
    rounded = 0;  // scaled * 2^exponent is below 2^-35: nearer 0 than 1
  } else {
    const int shift = -exponent;
    rounded = scaled >> shift;
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  }

  if (negative) out->Put('-');  // printf keeps the sign of -0.0 and of what rounds to 0
  out->PutDecimal(static_cast<uint64_t>(rounded / kPowersOfTen[precision]));
  if (precision > 0) {
    out->Put('.');
    out->PutDecimal(static_cast<uint64_t>(rounded % kPowersOfTen[precision]), precision);
  }
  return true;
#endif
}

}  // namespace

int QuickFormat(char* out, size_t size, const char* fmt, va_list args) {
  if (size == 0 || !Handled(fmt)) return -1;
  Output text(out, size);
  for (const char* p = fmt; *p != '\0';) {
    if (*p != '%') {
      text.Put(*p++);
      continue;
    }
    const char* spec = p + 1;
    p = spec + ConversionLength(spec);
    if (spec[0] == '%') {
      text.Put('%');
    } else if (spec[0] == 'd') {
      PutInt(&text, va_arg(args, int));
    } else if (!PutFixed(&text, va_arg(args, double), spec[1] - '0')) {
      return -1;
    }
  }
  return text.Finish();
}
