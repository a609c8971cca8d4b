// The two 4 x 4 bullet pictures, pixel for pixel.
#pragma once

#include "image.h"

Image BulletImage();  // a red ring with a yellow-white centre, dark red at the lower right
Image HomingImage();  // a blue ring with a white and sky-blue centre, dark blue at the lower right
