#include "raster.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PELLUX_X86 1
#endif

namespace w32font {

namespace {

BYTE* PixelAt(const Target& target, int x, int y, int bytesPerPixel) {
  ptrdiff_t row = ptrdiff_t(target.height - 1 - y) * target.stride;
  return target.bits + row + ptrdiff_t(x) * bytesPerPixel;
}

// (over * a + under * (255 - a)) / 255, rounded. Exact at both ends: a of 0 gives under,
// 255 gives over.
BYTE Mix(BYTE under, BYTE over, unsigned a) {
  unsigned v = over * a + under * (255 - a) + 127;
  return BYTE((v + (v >> 8)) >> 8);
}

#ifdef PELLUX_X86
// Mixes eight 16-bit lanes of under toward over by a. The lanes hold every value on the
// way: over * a + under * (255 - a) + 127 is at most 65,152.
__attribute__((target("ssse3"))) inline __m128i MixLanes(__m128i under, __m128i over, __m128i a) {
  const __m128i full = _mm_set1_epi16(255), half = _mm_set1_epi16(127);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(over, a), _mm_mullo_epi16(under, _mm_sub_epi16(full, a)));
  v = _mm_add_epi16(v, half);
  return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
}

// One step's pixels at p, with their coverage in the low bytes of coverage. At 24 bits the
// five pixels' 15 bytes are stored as two overlapping 8-byte halves: a 16-byte store would
// hold the next step's load up until it reached the cache (the load would overlap it only
// in part).
template <int kBytes>
__attribute__((target("ssse3"))) inline void MixStep(BYTE* p, __m128i coverage, __m128i spread, __m128i over) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_shuffle_epi8(coverage, spread);
  const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i lo =
      MixLanes(_mm_unpacklo_epi8(under, zero), _mm_unpacklo_epi8(over, zero), _mm_unpacklo_epi8(a, zero));
  const __m128i hi =
      MixLanes(_mm_unpackhi_epi8(under, zero), _mm_unpackhi_epi8(over, zero), _mm_unpackhi_epi8(a, zero));
  const __m128i mixed = _mm_packus_epi16(lo, hi);
  if constexpr (kBytes == 3) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), mixed);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + 7), _mm_srli_si128(mixed, 7));
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), mixed);
  }
}

// A large glyph's coverage changes between clear, solid and partial every three pixels or
// so, which the pixel loop pays for in mispredicted branches. Here a step mixes five 24-bit
// pixels (four 32-bit ones) at once, in 16-bit lanes, by Mix's formula: no branch, and
// clear and solid coverage come out as the pixel loop gives them. A step loads 16 bytes
// and stores its pixels' 15 (or 16). Bytes among them that no coverage reaches (at 32 bits
// the unused one, in the last step the pixels past the row's end) are mixed with coverage
// 0 and so stored as they were; a step runs only where the target's row holds all 16.
template <int kBytes>
__attribute__((target("ssse3"))) void BlendRowSsse3(BYTE* p, const BYTE* cover, int n, int room, COLORREF color) {
  constexpr int kStep = kBytes == 3 ? 5 : 4;
  constexpr int kRoom = kBytes == 3 ? 6 : 4;  // pixels the row must hold from a step's start
  const __m128i spread = kBytes == 3 ? _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, -1)
                                     : _mm_setr_epi8(0, 0, 0, -1, 1, 1, 1, -1, 2, 2, 2, -1, 3, 3, 3, -1);
  // The colour's bytes (red, green, blue) laid out as the pixels' (blue, green, red), with
  // one shuffle: built byte by byte, it went through memory and held up the first step.
  const __m128i order = kBytes == 3 ? _mm_setr_epi8(2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, 2, 1, 0, -1)
                                    : _mm_setr_epi8(2, 1, 0, -1, 2, 1, 0, -1, 2, 1, 0, -1, 2, 1, 0, -1);
  const __m128i over = _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(color)), order);
  int x = 0;
  for (; x + kStep <= n && x + kRoom <= room; x += kStep, p += kStep * kBytes, cover += kStep) {
    // Gathered in registers: bytes stored to memory and read back as one word would wait
    // for the stores.
    uint32_t first4;
    std::memcpy(&first4, cover, 4);
    __m128i coverage = _mm_cvtsi32_si128(static_cast<int>(first4));
    if constexpr (kStep == 5) coverage = _mm_insert_epi16(coverage, cover[4], 2);
    MixStep<kBytes>(p, coverage, spread, over);
  }
  if (x < n && x + kRoom <= room) {  // the last few pixels (fewer than 5), the rest clear
    uint32_t last = 0;
    for (int i = 0; i < n - x; ++i) last |= uint32_t{cover[i]} << (8 * i);
    MixStep<kBytes>(p, _mm_cvtsi32_si128(static_cast<int>(last)), spread, over);
    return;
  }
  BlendRowPixels(p, cover, n - x, kBytes, color);
}

bool HasSsse3() {
  __builtin_cpu_init();  // safe even if the first text is drawn before main
  return __builtin_cpu_supports("ssse3");
}
#endif

}  // namespace

void BlendRowPixels(BYTE* p, const BYTE* cover, int n, int bytesPerPixel, COLORREF color) {
  const BYTE b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  for (int x = 0; x < n; ++x, ++cover, p += bytesPerPixel) {
    unsigned a = *cover;
    if (a == 0) continue;  // untouched: pixels between the strokes stay as they were
    if (a == 255) {        // solid: Mix gives the colour itself
      p[0] = b, p[1] = g, p[2] = r;
      continue;
    }
    p[0] = Mix(p[0], b, a);
    p[1] = Mix(p[1], g, a);
    p[2] = Mix(p[2], r, a);
  }
}

void BlendRow(BYTE* p, const BYTE* cover, int n, int room, int bytesPerPixel, COLORREF color) {
#ifdef PELLUX_X86
  static const bool vector = HasSsse3();
  if (vector && bytesPerPixel == 3) return BlendRowSsse3<3>(p, cover, n, room, color);
  if (vector) return BlendRowSsse3<4>(p, cover, n, room, color);
#endif
  BlendRowPixels(p, cover, n, bytesPerPixel, color);
}

int BytesPerPixel(const Target& target) {
  if (!target.bits || target.width <= 0 || target.height <= 0) return 0;
  int bpp = target.bitsPerPixel == 24 ? 3 : target.bitsPerPixel == 32 ? 4 : 0;
  if (bpp == 0 || std::abs(int64_t(target.stride)) < int64_t(target.width) * bpp) return 0;
  return bpp;
}

ClipBox ClipToTarget(const Target& target, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  auto clamp = [](int64_t v, int hi) { return int(std::clamp<int64_t>(v, 0, hi)); };
  return {clamp(left, target.width), clamp(top, target.height), clamp(right, target.width),
          clamp(bottom, target.height)};
}

ClipBox Intersect(const ClipBox& a, const ClipBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void FillBox(const Target& target, const ClipBox& box, COLORREF color) {
  int bpp = BytesPerPixel(target);
  if (bpp == 0) return;
  for (int y = box.top; y < box.bottom; ++y) {
    BYTE* p = PixelAt(target, box.left, y, bpp);
    for (int x = box.left; x < box.right; ++x, p += bpp) {
      p[0] = GetBValue(color);
      p[1] = GetGValue(color);
      p[2] = GetRValue(color);
    }
  }
}

ClipBox BlendGlyph(const Target& target, const ClipBox& clip, int64_t x, int64_t y, const Glyph& glyph,
                   COLORREF color) {
  int bpp = BytesPerPixel(target);
  if (bpp == 0 || glyph.coverage.empty()) return {0, 0, 0, 0};
  int64_t left = std::max<int64_t>(x, clip.left), right = std::min<int64_t>(x + glyph.width, clip.right);
  int64_t top = std::max<int64_t>(y, clip.top), bottom = std::min<int64_t>(y + glyph.rows, clip.bottom);
  if (left >= right || top >= bottom) return {0, 0, 0, 0};
  const bool spanned = glyph.spans.size() == size_t(glyph.rows);
  for (int64_t py = top; py < bottom; ++py) {
    int64_t from = left, to = right;
    if (spanned) {  // only the row's covered columns
      const Glyph::Span& span = glyph.spans[size_t(py - y)];
      from = std::max<int64_t>(from, x + span.first);
      to = std::min<int64_t>(to, x + span.end);
    }
    if (from >= to) continue;
    const BYTE* cover = glyph.coverage.data() + (py - y) * glyph.width + (from - x);
    BlendRow(PixelAt(target, int(from), int(py), bpp), cover, int(to - from), target.width - int(from), bpp, color);
  }
  return {int(left), int(top), int(right), int(bottom)};
}

}  // namespace w32font
