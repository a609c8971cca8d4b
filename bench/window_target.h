// The stand-in for the window's client area: a 400 x 300 DIB section in a memory DC,
// wrapped as a CDC for CGame::Render. 32 bits is what the window's GetDC gives; 24 bits,
// the back buffer's own depth, shows what the final copy costs without a conversion.
#pragma once

#include "afx/cdc.h"
#include "win32/gdi.h"

class WindowTarget {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  explicit WindowTarget(int bits = 32);
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  CDC* Dc() { return &dc_; }
  // Bottom-up rows of kWidth * 4 bytes (blue, green, red, unused), or kWidth * 3.
  const BYTE* Bits() const { return bits_; }

 private:
  CDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  BYTE* bits_ = nullptr;
};
