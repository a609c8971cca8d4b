// The process's one FreeType library object. FreeType lets different faces be used
// from different threads at once, but opening and closing faces changes the library's
// own lists, so those go through here under one lock.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace w32font {

// Opens face faceIndex of a font file; nullptr on failure.
FT_Face OpenFace(const char* file, int faceIndex);
void CloseFace(FT_Face face);

}  // namespace w32font
