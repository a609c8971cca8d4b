// A DIB-shaped pixel buffer for drawing tests, fenced by guard bytes, with a way to see
// which bytes a drawing changed.
#pragma once

#include <vector>

#include "font_engine.h"

namespace fonttest {

struct Pixel {
  BYTE b, g, r;
  bool operator==(const Pixel&) const = default;
};

// Bounds of the pixels that differ between two canvases, inclusive.
struct Changes {
  int count = 0;  // changed pixels
  int minX = 0, minY = 0, maxX = -1, maxY = -1;
  int strayBytes = 0;  // changed bytes that belong to no pixel's colour (guards, padding, X)
  bool Inside(int left, int top, int right, int bottom) const {  // right, bottom exclusive
    return count == 0 || (minX >= left && minY >= top && maxX < right && maxY < bottom);
  }
};

class Canvas {
 public:
  // extraStride adds unused bytes at the end of each row (beyond the 4-byte rounding).
  Canvas(int width, int height, int bitsPerPixel = 24, int extraStride = 0);

  w32font::Target target() { return {bits(), width_, height_, stride_, bpp_}; }
  int width() const { return width_; }
  int height() const { return height_; }

  Pixel At(int x, int y) const;
  void Set(int x, int y, Pixel p);
  // Every byte (guards and padding too) from a fixed non-trivial pattern.
  void FillPattern();

  // Pixels of this canvas that differ from before.
  Changes DiffFrom(const Canvas& before) const;
  // Which pixels are lit (any channel above threshold), as a 0/1 mask of width*height.
  std::vector<bool> Lit(int threshold = 0) const;

 private:
  static constexpr int kGuard = 64;
  BYTE* bits() { return store_.data() + kGuard; }
  const BYTE* bits() const { return store_.data() + kGuard; }
  const BYTE* PixelPtr(int x, int y) const;

  int width_, height_, bpp_, stride_;
  std::vector<BYTE> store_;
};

}  // namespace fonttest
