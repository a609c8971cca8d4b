// The stand-in for the window's client area: a 400 x 300 DIB section in a memory DC,
// wrapped as a CDC for CGame::Render. 24 bits is what the window's GetDC gives (its front
// buffer has the back buffer's depth, and the present widens it); 32 bits shows what the
// final copy costs when it must widen every pixel on the drawing thread.
#pragma once

#include "afx/cdc.h"
#include "win32/gdi.h"

class WindowTarget {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  static constexpr int kWindowBits = 24;  // the depth of the window's front buffer

  explicit WindowTarget(int bits = kWindowBits);
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  CDC* Dc() { return &dc_; }
  // Bottom-up rows of kWidth * 3 bytes (blue, green, red), or kWidth * 4 with an unused byte.
  const BYTE* Bits() const { return bits_; }

 private:
  CDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  BYTE* bits_ = nullptr;
};
