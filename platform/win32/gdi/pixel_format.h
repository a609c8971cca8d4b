// Pixel formats of DIB sections and the row readers and writers that convert between
// them. Colours travel between formats as Rgb: 0x00RRGGBB, which is how the bytes
// B, G, R, X of a 32-bit pixel read as a little-endian number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win32/types.h"

namespace w32gdi {

using Rgb = uint32_t;

class WriteLog;

inline Rgb RgbFromColorref(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ColorrefFromRgb(Rgb c) { return RgbFromColorref(c); }  // the same swap

// One colour channel of a 16- or 32-bit pixel: a contiguous run of bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
};

struct PixelFormat {
  int bpp = 0;               // 1 (the stock bitmap only), 4, 8, 16, 24 or 32
  Channel red, green, blue;  // 16 and 32 bits
  bool plain32 = false;      // 32 bits laid out B, G, R, X

  // masks: red, green, blue, or NULL for the BI_RGB layout (5-5-5 at 16 bits,
  // B, G, R, X at 32). False for a depth not listed or masks that are empty, not
  // contiguous, overlapping or wider than the pixel.
  static bool Make(int bpp, const uint32_t* masks, PixelFormat* out);
  bool Drawable() const { return bpp >= 4; }
  bool Palettised() const { return bpp == 4 || bpp == 8; }
  int PaletteSize() const { return Palettised() ? 1 << bpp : 0; }
};

// Inline: every block copy asks, thousands a frame.
inline bool SameLayout(const PixelFormat& a, const PixelFormat& b) {
  if (a.bpp != b.bpp) return false;
  if (a.bpp != 16 && a.bpp != 32) return true;
  return a.red.mask == b.red.mask && a.green.mask == b.green.mask && a.blue.mask == b.blue.mask;
}

// Row length in bytes, padded to 4; 0 if it does not fit an int.
int Stride(int width, int bpp);

// Where a call finds a bitmap's pixels; copied out of the table under its lock. Row y
// starts at bits + stride * (height - 1 - y); the stride is negative for rows stored
// top-down (Bitmap::View). A call that writes pixels tells the log, if there is one.
struct PixelView {
  BYTE* bits;
  int width;
  int height;
  int stride;
  const PixelFormat* format;
  const RGBQUAD* palette;
  WriteLog* log = nullptr;

  BYTE* Row(int y) const { return bits + static_cast<ptrdiff_t>(stride) * (height - 1 - y); }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The entry at the smallest squared distance; the lowest index among equals.
int NearestIndex(const RGBQUAD* palette, int count, Rgb color);

// Reads n pixels of row y from column x as Rgb.
void ReadRow(const PixelView& view, int x, int y, int n, Rgb* out);

// Writes Rgb pixels in a view's format. Keeps the last palette lookup, so a run of one
// colour into a palettised bitmap costs one search.
class RowWriter {
 public:
  explicit RowWriter(const PixelView& view) : view_(view) {}
  void Write(int x, int y, int n, const Rgb* in);
  // The colour a pixel of the format holds for c.
  Rgb Quantise(Rgb c);

 private:
  uint32_t Encode(Rgb c);  // palette index or packed pixel

  PixelView view_;
  Rgb cachedColor_ = 0;
  int cachedIndex_ = -1;
};

}  // namespace w32gdi
