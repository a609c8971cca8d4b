// Scaling a face to the height a CreateFontA request names, with the line metrics
// Windows derives for it.
#pragma once

#include "freetype_lib.h"

namespace w32font {

struct LineMetrics {
  double emPixels;  // pixels per em the face was set to
  int ascent;       // line box above the baseline
  int descent;      // line box below it
};

// height < 0: em of -height pixels; height > 0: ascent + descent of height pixels;
// 0: an em of 12 pixels. The line box is the larger of the OS/2 table's Windows ascent
// and descent and the face's own ascender and descender. False when FreeType refuses.
bool SetFaceSize(FT_Face face, int height, LineMetrics* out);

}  // namespace w32font
