// The stand-in for the window's client area, wrapped as a CDC for CGame::Render: by
// default the very bitmap the window's GetDC gives (32 bits a pixel, rows from the top,
// what the X server reads), so the game's final copy widens its 24-bit frame as it does
// in play. A 24-bit one (the back buffer's own depth) shows the frame without that
// widening, for comparison.
#pragma once

#include "afx/cdc.h"
#include "win32/gdi.h"

class WindowTarget {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  enum class Kind { kWindow, kDib24 };

  explicit WindowTarget(Kind kind = Kind::kWindow);
  ~WindowTarget();
  WindowTarget(const WindowTarget&) = delete;
  WindowTarget& operator=(const WindowTarget&) = delete;

  bool Valid() const { return bits_ != nullptr; }
  CDC* Dc() { return &dc_; }
  // kWindow: rows from the top, kWidth * 4 bytes (blue, green, red, unused);
  // kDib24: bottom-up rows of kWidth * 3 bytes (blue, green, red).
  const BYTE* Bits() const { return bits_; }

 private:
  CDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  BYTE* bits_ = nullptr;
};
