// The stand-in for the window's client area: a 400 x 300 DIB section of 32 bits in a
// memory DC, as the window's GetDC gives one, wrapped as a CDC for CGame::Render.
#pragma once

#include "afx/cdc.h"
#include "win32/gdi.h"

class WindowTarget {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  WindowTarget();
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  CDC* Dc() { return &dc_; }
  // Bottom-up rows of kWidth * 4 bytes: blue, green, red, unused.
  const BYTE* Bits() const { return bits_; }

 private:
  CDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  BYTE* bits_ = nullptr;
};
