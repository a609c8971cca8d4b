// Decoding one icon image (an RT_ICON resource): a DIB with doubled height whose colour
// rows are followed by a 1-bit transparency mask.
#pragma once

#include <cstddef>
#include <vector>

#include "win32/types.h"

struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> argb;  // top row first; 0 where transparent
};

// Decodes 1, 4, 8, 24 and 32 bits per pixel, uncompressed, up to 256 x 256. A 32-bit
// image with any alpha uses its alpha, others the mask. FALSE for anything else or for
// bytes that are too short for what the header claims.
bool DecodeIconDib(const BYTE* data, size_t size, IconPixels* out);
