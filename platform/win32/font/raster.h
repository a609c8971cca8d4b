// Writing text pixels into a bottom-up DIB: coverage blended in a colour, and boxes
// filled, always inside a clip box that lies within the target.
#pragma once

#include <cstdint>

#include "font_engine.h"
#include "glyph_cache.h"

namespace w32font {

// Target pixels, right and bottom exclusive; empty when right <= left or bottom <= top.
struct ClipBox {
  int left;
  int top;
  int right;
  int bottom;
};

// 3 or 4 for a target that can be drawn on, 0 otherwise.
int BytesPerPixel(const Target& target);

// The part of [left, right) x [top, bottom) inside the target, in any coordinates.
ClipBox ClipToTarget(const Target& target, int64_t left, int64_t top, int64_t right, int64_t bottom);

ClipBox Intersect(const ClipBox& a, const ClipBox& b);

void FillBox(const Target& target, const ClipBox& box, COLORREF color);

// Blends n pixels of coverage (0 clear .. 255 solid) in color over the row of 3- or 4-byte
// pixels at p, changing only the colour bytes of those n pixels. room: the pixels the row
// holds from p on (at least n). Where the CPU allows, this reads, and writes back as they
// were, bytes of the row past the n pixels (never past room), so nothing else may write
// the row meanwhile.
void BlendRow(BYTE* p, const BYTE* cover, int n, int room, int bytesPerPixel, COLORREF color);

// The same, a pixel at a time, touching only the n pixels: the fallback where the CPU has
// nothing better, kept callable so tests can hold both to the same result.
void BlendRowPixels(BYTE* p, const BYTE* cover, int n, int bytesPerPixel, COLORREF color);

// Blends the glyph with its top-left pixel at (x, y) over the target, inside clip.
// Returns the box of the target it covered (empty for none).
ClipBox BlendGlyph(const Target& target, const ClipBox& clip, int64_t x, int64_t y, const Glyph& glyph, COLORREF color);

}  // namespace w32font
