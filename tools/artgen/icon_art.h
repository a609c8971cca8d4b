// The program's icon: a small white fighter in the 16 standard colours, drawn at
// 16 x 16 and doubled for 32 x 32.
#pragma once

#include "bmp.h"

struct IconArt {
  IconImage large;  // 32 x 32
  IconImage small;  // 16 x 16
};

IconArt DrawIcon();

// The icon as a picture, transparent pixels shown as a grey checkerboard.
Image IconPreview(const IconImage& icon);

// The 16-pixel art scaled by a whole factor, nearest neighbour, as an image with
// transparency: the desktop icons of the small sizes, as sharp as the original.
RgbaImage DesktopIcon(int scale);
