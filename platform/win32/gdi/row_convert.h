// Widening 24-bit rows (B, G, R) to 32-bit ones (B, G, R, 0). The game draws at 24 bits
// and the window's bitmap is 32, so this runs over every pixel of every frame, in the
// game's last copy of it (BitBlt between the two depths).
#pragma once

#include "win32/types.h"

namespace w32gdi {

// Converts n pixels from src to dst; the rows must not overlap. Reads exactly 3 * n bytes
// and writes exactly 4 * n, so it is safe on the last row of a block.
void Row24To32(const BYTE* src, BYTE* dst, int n);

// The same bytes, four pixels a step in plain 32-bit words; the fallback where the CPU has
// nothing better, kept callable so tests can hold both to the same result.
void Row24To32Words(const BYTE* src, BYTE* dst, int n);

}  // namespace w32gdi
