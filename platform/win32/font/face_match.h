// Choosing a font file for a CreateFontA request through fontconfig.
#pragma once

#include <string>

#include "win32/types.h"

namespace w32font {

struct FaceQuery {
  std::string family;  // UTF-8; empty for any face
  const char* lang;    // e.g. "ko"; nullptr for none
  int weight;          // FW_ value; 0 for any
  bool italic;
  BYTE pitchAndFamily;
  double pixelSize;  // lets the system's font rules pick per size
};

// The face fontconfig chose, and how the system's rules want it rendered.
struct FaceChoice {
  std::string file;
  int index = 0;
  std::string family;
  bool antialias = true;
  bool hinting = true;
  bool autohint = false;
  int hintStyle = 1;  // FC_HINT_NONE 0 .. FC_HINT_FULL 3
  bool embeddedBitmap = true;
  bool embolden = false;  // the face is lighter than asked for
  bool oblique = false;   // the face is upright but italic was asked for
};

// False when fontconfig finds no face at all. With a lang, a face that covers the
// language is preferred over the named face when the named one lacks it. When no face
// has Hangul for a Korean request, says so once on stderr and gives what there is.
bool MatchFace(const FaceQuery& query, FaceChoice* choice);

}  // namespace w32font
