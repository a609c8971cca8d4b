// The art as PNG files: enlarged previews for looking at it, and the desktop icons.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

// The image scaled up by an integer factor, nearest neighbour, as PNG bytes.
std::vector<uint8_t> EncodePngScaled(const Image& image, int scale);

// An image with transparency as RGBA PNG bytes, pixel for pixel.
std::vector<uint8_t> EncodePngRgba(const RgbaImage& image);
