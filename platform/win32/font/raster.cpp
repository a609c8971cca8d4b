#include "raster.h"

#include <algorithm>
#include <cstdlib>

namespace w32font {

namespace {

BYTE* PixelAt(const Target& target, int x, int y, int bytesPerPixel) {
  ptrdiff_t row = ptrdiff_t(target.height - 1 - y) * target.stride;
  return target.bits + row + ptrdiff_t(x) * bytesPerPixel;
}

// (over * a + under * (255 - a)) / 255, rounded.
BYTE Mix(BYTE under, BYTE over, unsigned a) {
  unsigned v = over * a + under * (255 - a) + 127;
  return BYTE((v + (v >> 8)) >> 8);
}

}  // namespace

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
  const BYTE b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  const bool spanned = glyph.spans.size() == size_t(glyph.rows);
  for (int64_t py = top; py < bottom; ++py) {
    int64_t from = left, to = right;
    if (spanned) {  // only the row's covered columns
      const Glyph::Span& span = glyph.spans[size_t(py - y)];
      from = std::max<int64_t>(from, x + span.first);
      to = std::min<int64_t>(to, x + span.end);
    }
    const BYTE* cover = glyph.coverage.data() + (py - y) * glyph.width + (from - x);
    BYTE* p = PixelAt(target, int(from), int(py), bpp);
    for (int64_t px = from; px < to; ++px, ++cover, p += bpp) {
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
  return {int(left), int(top), int(right), int(bottom)};
}

}  // namespace w32font
