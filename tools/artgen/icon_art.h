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
