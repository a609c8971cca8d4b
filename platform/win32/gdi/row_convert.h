// Widening 24-bit rows (B, G, R) to 32-bit ones (B, G, R, 0). The game draws at 24 bits
// and the screen wants 32, so one of these runs over every pixel of every frame: by
// BitBlt between the two depths and by the window's present.
#pragma once

#include "win32/types.h"

namespace w32gdi {

// Converts n pixels from src to dst; the rows must not overlap. Reads exactly 3 * n bytes
// and writes exactly 4 * n, so it is safe on the last row of a block.
void Row24To32(const BYTE* src, BYTE* dst, int n);

// The same, each pixel written scale times across (a row scale times as wide): the
// widening and the spreading of a whole-number scale in one pass. scale >= 1.
void Row24To32Scaled(const BYTE* src, BYTE* dst, int n, int scale);

// The same bytes, four pixels a step in plain 32-bit words; the fallback where the CPU has
// nothing better, kept callable so tests can hold both to the same result.
void Row24To32Words(const BYTE* src, BYTE* dst, int n);

}  // namespace w32gdi
