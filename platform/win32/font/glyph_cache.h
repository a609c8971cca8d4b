// Glyphs of one sized face, rasterised on first use and kept as 8-bit coverage. Not
// thread-safe: its font's lock guards it and the face.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include "freetype_lib.h"
#include "win32/types.h"

namespace w32font {

struct Glyph {
  std::vector<BYTE> coverage;  // rows of width bytes, top row first; 0 clear .. 255 solid
  // Per row, the columns [first, end) outside which its coverage is 0: the blending
  // walks only those, a large glyph's rows being mostly clear.
  struct Span {
    int first = 0;
    int end = 0;
  };
  std::vector<Span> spans;
  int width = 0;
  int rows = 0;
  int left = 0;     // from the pen to the bitmap's left column
  int top = 0;      // from the baseline up to the bitmap's top row
  int advance = 0;  // pen step in pixels
};

// How the system's font rules want the face rendered.
struct RenderStyle {
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;
  FT_Render_Mode mode = FT_RENDER_MODE_NORMAL;
  bool embolden = false;
  bool oblique = false;
};

class GlyphCache {
 public:
  GlyphCache(FT_Face face, const RenderStyle& style) : face_(face), style_(style) {}
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;

  // The glyph for a code point (the face's missing-glyph shape if it lacks one).
  // Allocates only the first time a code point is asked for.
  const Glyph& Get(char32_t cp);

 private:
  Glyph Rasterise(char32_t cp) const;

  FT_Face face_;
  RenderStyle style_;
  std::array<Glyph, 128> ascii_;  // the common case without a hash lookup
  std::array<bool, 128> asciiReady_{};
  std::unordered_map<char32_t, Glyph> others_;
};

}  // namespace w32font
