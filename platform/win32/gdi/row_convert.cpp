#include "row_convert.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PELLUX_X86 1
#endif

namespace w32gdi {

namespace {

// Single pixels: the tail of a row, and rows too short for a step.
void Row24To32Pixels(const BYTE* s, BYTE* d, int n) {
  for (int x = 0; x < n; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 0;
}

#ifdef PELLUX_X86
// Four pixels with one byte shuffle where the CPU has SSSE3. A 16-byte load reads four
// bytes past the twelve it uses, so the loop stops while two whole pixels (six bytes) are
// left: the load never leaves the row, even on the last row of a block. The row's last
// four pixels are then one more step, from a load that ends where the row's bytes end;
// pixels among them done already get the same bytes again. (A row's parts a write log
// hands out are whole pieces of 16 pixels, so every one of them ended in the slower loop.)
__attribute__((target("ssse3"))) void Row24To32Ssse3(const BYTE* s, BYTE* d, int n) {
  if (n < 6) return Row24To32Words(s, d, n);
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i spreadLast = _mm_setr_epi8(4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15, -1);
  int x = 0;
  for (; x + 6 <= n; x += 4, s += 12, d += 16) {
    __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(in, spread));
  }
  const int left = n - x;  // 2 to 5
  if (left == 5) Row24To32Pixels(s, d, 1);
  __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * left - 16));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * left - 16), _mm_shuffle_epi8(in, spreadLast));
}

using RowFn = void (*)(const BYTE*, BYTE*, int);
RowFn ChooseRow24To32() {
  __builtin_cpu_init();  // safe even if the first copy runs before main
  return __builtin_cpu_supports("ssse3") ? Row24To32Ssse3 : Row24To32Words;
}
#endif

}  // namespace

void Row24To32Words(const BYTE* s, BYTE* d, int n) {
  if constexpr (std::endian::native != std::endian::little) return Row24To32Pixels(s, d, n);
  int x = 0;
  for (; x + 4 <= n; x += 4, s += 12, d += 16) {
    uint32_t in[3], out[4];
    std::memcpy(in, s, sizeof in);  // B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3, little-endian
    out[0] = in[0] & 0x00FFFFFF;
    out[1] = (in[0] >> 24) | ((in[1] & 0xFFFF) << 8);
    out[2] = (in[1] >> 16) | ((in[2] & 0xFF) << 16);
    out[3] = in[2] >> 8;
    std::memcpy(d, out, sizeof out);
  }
  Row24To32Pixels(s, d, n - x);
}

void Row24To32(const BYTE* src, BYTE* dst, int n) {
#ifdef PELLUX_X86
  static const RowFn row = ChooseRow24To32();
  row(src, dst, n);
#else
  Row24To32Words(src, dst, n);
#endif
}

}  // namespace w32gdi
