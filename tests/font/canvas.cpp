#include "canvas.h"

#include <algorithm>

namespace fonttest {

Canvas::Canvas(int width, int height, int bitsPerPixel, int extraStride)
    : width_(width), height_(height), bpp_(bitsPerPixel) {
  stride_ = ((width * bitsPerPixel / 8 + 3) & ~3) + extraStride;
  store_.assign(size_t(kGuard) * 2 + size_t(stride_) * size_t(height), 0);
}

const BYTE* Canvas::PixelPtr(int x, int y) const {
  return bits() + size_t(height_ - 1 - y) * stride_ + size_t(x) * (bpp_ / 8);
}

Pixel Canvas::At(int x, int y) const {
  const BYTE* p = PixelPtr(x, y);
  return {p[0], p[1], p[2]};
}

void Canvas::Set(int x, int y, Pixel p) {
  BYTE* q = const_cast<BYTE*>(PixelPtr(x, y));
  q[0] = p.b;
  q[1] = p.g;
  q[2] = p.r;
}

void Canvas::FillPattern() {
  for (size_t i = 0; i < store_.size(); ++i) store_[i] = BYTE((i * 37 + (i >> 7) * 11) & 0x7F);
}

Changes Canvas::DiffFrom(const Canvas& before) const {
  Changes c;
  c.minX = width_;
  c.minY = height_;
  const int bytesPerPixel = bpp_ / 8;
  for (size_t i = 0; i < store_.size(); ++i) {
    if (store_[i] == before.store_[i]) continue;
    ptrdiff_t offset = ptrdiff_t(i) - kGuard;
    ptrdiff_t row = offset / stride_, column = offset % stride_;
    bool colourByte = offset >= 0 && row < height_ && column < width_ * bytesPerPixel && column % bytesPerPixel < 3;
    if (!colourByte) ++c.strayBytes;
  }
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      if (At(x, y) == before.At(x, y)) continue;
      ++c.count;
      c.minX = std::min(c.minX, x);
      c.maxX = std::max(c.maxX, x);
      c.minY = std::min(c.minY, y);
      c.maxY = std::max(c.maxY, y);
    }
  return c;
}

std::vector<bool> Canvas::Lit(int threshold) const {
  std::vector<bool> mask(size_t(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Pixel p = At(x, y);
      mask[size_t(y) * width_ + x] = std::max({p.b, p.g, p.r}) > threshold;
    }
  return mask;
}

}  // namespace fonttest
