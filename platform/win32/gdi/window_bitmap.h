// The bitmap behind a window's client area, for the window's own code: 32 bits a pixel
// (B, G, R, X in memory) with rows stored from the top, as an X server's images are, so
// that a frame is drawn straight into what is presented. Every GDI call treats it as any
// other 32-bit DIB section; only its rows lie the other way round in memory. It keeps a
// write log (win32/gdi.h): a frame copied whole onto it copies only what changed, and
// its owner announces every write into its pixel memory with Win32NoteBitsWritten.
#pragma once

#include "win32/types.h"

namespace w32gdi {

// pixels: pitch * height bytes the caller keeps alive until the bitmap is deleted, pitch at
// least width * 4 and a multiple of 4; or NULL for zeroed pixels of the bitmap's own (pitch
// ignored). NULL on a bad size. GetObject's bmBits gives the first row's address.
HBITMAP CreateWindowBitmap(int width, int height, BYTE* pixels, int pitch);

}  // namespace w32gdi
