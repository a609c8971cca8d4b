// The game's frame bytes without the game: a 24-bit frame filled black, then widened row
// by row onto a 32-bit surface by the game's own row widening. What the floor would pay to
// draw the game's frame (pellux-minpresent24, BM_GameFrameBytes).
#pragma once

#include <cstddef>
#include <cstring>

#include "win32/gdi/row_convert.h"

// frame24: width * 3 * height bytes, rows unpadded; surface: height rows of pitch bytes.
inline void FillAndWiden24(BYTE* frame24, BYTE* surface, size_t pitch, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  std::memset(frame24, 0, row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) w32gdi::Row24To32(frame24 + row * y, surface + pitch * y, width);
}
