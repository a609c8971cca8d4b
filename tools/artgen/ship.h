// The ship's sprite strip: 25 frames of 16 x 16 side by side, rendered from a small
// model of the ship seen from above.
#pragma once

#include "image.h"

constexpr int kShipFrameSize = 16;
constexpr int kShipFrames = 25;

// Frame n = column bucket + 5 * row bucket sits at columns 16n..16n+15. The column
// bucket banks the ship (0: moving left fast, 2: level, 4: moving right fast), the row
// bucket pitches it (0: moving up fast, 2: no vertical motion, 4: moving down fast).
// The background is exactly black (the colour key); nothing drawn rounds to black.
Image RenderShipStrip();

// The level ship alone, size x size pixels over transparency (its edges and the exhaust
// partly transparent): the large application icon, where the 16-pixel art would only
// be blown up.
RgbaImage RenderShipIcon(int size);
