// Test fixture: a DIB section of a given depth selected into its own memory DC.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "win32/gdi.h"

class Canvas {
 public:
  // masks: red, green, blue for BI_BITFIELDS, or empty for BI_RGB.
  Canvas(int width, int height, int bpp, const std::vector<RGBQUAD>& palette = {},
         const std::vector<uint32_t>& masks = {})
      : width_(width), height_(height), bpp_(bpp) {
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = static_cast<WORD>(bpp);
    header->biCompression = masks.empty() ? BI_RGB : BI_BITFIELDS;
    header->biClrUsed = static_cast<DWORD>(palette.size());
    BYTE* after = info.data() + sizeof(BITMAPINFOHEADER);
    if (!masks.empty()) std::memcpy(after, masks.data(), masks.size() * 4);
    if (!palette.empty()) std::memcpy(after, palette.data(), palette.size() * 4);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<BYTE*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    SelectObject(dc_, bitmap_);
  }
  ~Canvas() {
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  BYTE* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return ((width_ * bpp_ + 31) / 32) * 4; }
  size_t size() const { return static_cast<size_t>(stride()) * height_; }
  // Image row y, top row 0: rows are stored bottom-up.
  BYTE* Row(int y) const { return bits_ + static_cast<size_t>(stride()) * (height_ - 1 - y); }
  std::vector<BYTE> Snapshot() const { return std::vector<BYTE>(bits_, bits_ + size()); }

  // Every pixel of a 24- or 32-bit canvas set from f(x, y) as a COLORREF.
  template <class F>
  void Paint(F f) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) SetPixel(dc_, x, y, f(x, y));
  }

 private:
  int width_, height_, bpp_;
  HBITMAP bitmap_ = nullptr;
  BYTE* bits_ = nullptr;
  HDC dc_ = nullptr;
};

inline RGBQUAD Quad(BYTE r, BYTE g, BYTE b, BYTE reserved = 0) { return RGBQUAD{b, g, r, reserved}; }
