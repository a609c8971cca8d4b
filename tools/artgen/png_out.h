// Enlarged previews of the art as PNG files, for looking at it.
#pragma once

#include <cstdint>
#include <vector>

#include "image.h"

// The image scaled up by an integer factor, nearest neighbour, as PNG bytes.
std::vector<uint8_t> EncodePngScaled(const Image& image, int scale);
