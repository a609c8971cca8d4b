#include "window_target.h"

WindowTarget::WindowTarget(int bits_per_pixel) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits_per_pixel);
  info.bmiHeader.biCompression = BI_RGB;
  if (!dc_.CreateCompatibleDC(nullptr)) return;
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_) return;
  previous_ = SelectObject(dc_, bitmap_);
  bits_ = static_cast<BYTE*>(bits);
}

WindowTarget::~WindowTarget() {
  if (previous_) SelectObject(dc_, previous_);
  dc_.DeleteDC();
  if (bitmap_) DeleteObject(bitmap_);
}
