/*
 * Sets up a memory DC with a 400 x 300 bitmap selected and keeps the address of its pixels, which
 * the bitmap owns.
 */
#include "window_target.h"

#include "win32/gdi/window_bitmap.h"

WindowTarget::WindowTarget(Kind kind) {
  if (!dc_.CreateCompatibleDC(nullptr)) return;
  if (kind == Kind::kWindow) {
    bitmap_ = w32gdi::CreateWindowBitmap(kWidth, kHeight, nullptr, 0);
  } else {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  }
  BITMAP info = {};
  if (!bitmap_ || GetObjectA(bitmap_, sizeof info, &info) == 0) return;
  previous_ = SelectObject(dc_, bitmap_);
  // Set last, so Valid() is false after any earlier return.
  bits_ = static_cast<BYTE*>(info.bmBits);
}

WindowTarget::~WindowTarget() {
  // GDI does not delete a bitmap while a DC holds it, so the old one goes back first.
  if (previous_) SelectObject(dc_, previous_);
  dc_.DeleteDC();
  if (bitmap_) DeleteObject(bitmap_);
}
