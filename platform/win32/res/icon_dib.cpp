/*
 * Turns the DIB bytes of an icon into ARGB pixels. The header is checked first; the offsets of
 * palette, colour rows and mask are derived from it, and a single bounds check on the mask, which
 * comes last, covers what the loops read. One pass fills in the colours, and a second applies the
 * mask unless a 32-bit image had some non-zero alpha.
 */
#include "win32/res/icon_dib.h"

#include <new>

#include "win32/res/read_le.h"

namespace {

constexpr int kMaxSide = 256;

// Bytes in a row, padded to a multiple of four: 33 pixels of 1 bit take (33 + 31) / 32 * 4 = 8.
size_t Stride(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

DWORD Argb(BYTE a, BYTE r, BYTE g, BYTE b) {
  return static_cast<DWORD>(a) << 24 | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
}

}  // namespace

bool DecodeIconDib(const BYTE* data, size_t size, IconPixels* out) {
  DWORD headerSize, compression, colorsUsed;
  DWORD rawWidth, rawHeight;
  WORD planes, bits;
  if (!ReadU32(data, size, 0, &headerSize) || headerSize < 40 || !Fits(size, 0, headerSize)) return false;
  // The results of these reads can be ignored: the header has at least 40 bytes, and the last read
  // ends at byte 36.
  ReadU32(data, size, 4, &rawWidth);
  ReadU32(data, size, 8, &rawHeight);
  ReadU16(data, size, 12, &planes);
  ReadU16(data, size, 14, &bits);
  ReadU32(data, size, 16, &compression);
  ReadU32(data, size, 32, &colorsUsed);
  const auto width = static_cast<LONG>(rawWidth), height2 = static_cast<LONG>(rawHeight);
  // The height counts the colour rows and the mask rows; rows are stored bottom-up.
  if (width < 1 || width > kMaxSide || height2 < 2 || height2 > 2 * kMaxSide || height2 % 2 != 0) return false;
  if (planes != 1 || compression != BI_RGB) return false;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  const int w = width, h = height2 / 2;

  size_t paletteSize = 0;
  if (bits <= 8) {
    // A count of zero means a full palette, 16 entries at 4 bits. Refusing larger counts also
    // keeps the offsets below small.
    paletteSize = colorsUsed != 0 ? colorsUsed : (1u << bits);
    if (paletteSize > (1u << bits)) return false;
  }
  const size_t paletteAt = headerSize;
  const size_t colourAt = paletteAt + 4 * paletteSize;
  const size_t maskAt = colourAt + Stride(w, bits) * h;
  if (!Fits(size, maskAt, Stride(w, 1) * h)) return false;

  // At most 256 x 256 pixels; memory running out for them is one more reason for false.
  try {
    out->argb.assign(static_cast<size_t>(w) * h, 0);
  } catch (const std::bad_alloc&) {
    *out = IconPixels{};
    return false;
  }
  out->width = w;
  out->height = h;
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    const BYTE* row = data + colourAt + Stride(w, bits) * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      DWORD& px = out->argb[static_cast<size_t>(y) * w + x];
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = 8 - bits * (x % perByte + 1);
        const size_t index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
        // An index past a short palette shows black.
        if (index < paletteSize) {
          const BYTE* q = data + paletteAt + 4 * index;
          px = Argb(255, q[2], q[1], q[0]);
        } else {
          px = Argb(255, 0, 0, 0);
        }
      } else {
        const BYTE* q = row + static_cast<size_t>(x) * (bits / 8);
        const BYTE alpha = bits == 32 ? q[3] : 255;
        anyAlpha = anyAlpha || (bits == 32 && alpha != 0);
        px = Argb(alpha, q[2], q[1], q[0]);
      }
    }
  }
  if (anyAlpha) return true;
  for (int y = 0; y < h; ++y) {
    const BYTE* row = data + maskAt + Stride(w, 1) * (h - 1 - y);
    for (int x = 0; x < w; ++x) {
      DWORD& px = out->argb[static_cast<size_t>(y) * w + x];
      // A set mask bit clears the pixel, colour included. Otherwise alpha is forced to 255, which
      // a 32-bit image needs here because its alpha was zero throughout.
      if (row[x / 8] & (0x80 >> (x % 8)))
        px = 0;
      else
        px |= 0xFF000000u;
    }
  }
  return true;
}
