#include "face_size.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include FT_TRUETYPE_TABLES_H

namespace w32font {

namespace {

constexpr int kDefaultEm = 12;

struct DesignMetrics {
  double ascent;
  double descent;
  double unitsPerEm;
};

// The OS/2 table's Windows ascent and descent, as Windows uses them, but never less
// than the face's own ascender and descender: some faces (Baekmuk's among them) draw
// their Hangul above the Windows ascent, and a line box must hold its glyphs, or a
// text clipped to its box loses the tops of its letters.
DesignMetrics LineBoxMetrics(FT_Face face) {
  DesignMetrics m{double(face->ascender), double(-face->descender), double(face->units_per_EM)};
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    m.ascent = std::max(m.ascent, double(os2->usWinAscent));
    m.descent = std::max(m.descent, double(os2->usWinDescent));
  }
  if (m.ascent + m.descent <= 0) {  // a face without usable metrics: an em-high line
    m.ascent = m.unitsPerEm * 0.8;
    m.descent = m.unitsPerEm * 0.2;
  }
  return m;
}

// Whole pixels, rounded up as FreeType rounds its own metrics; a hair over a pixel
// boundary (from the division) does not add a row.
int PixelsUp(double v) { return int(std::ceil(v - 1e-6)); }

bool SetScalableSize(FT_Face face, int height, LineMetrics* out) {
  DesignMetrics d = LineBoxMetrics(face);
  if (d.unitsPerEm <= 0) return false;
  if (height > 0) {
    double cell = d.ascent + d.descent;
    out->emPixels = height * d.unitsPerEm / cell;
    out->ascent = int(std::lround(height * d.ascent / cell));
    out->descent = height - out->ascent;
  } else {
    double em = height < 0 ? -double(height) : kDefaultEm;
    out->emPixels = em;
    out->ascent = PixelsUp(em * d.ascent / d.unitsPerEm);
    out->descent = PixelsUp(em * d.descent / d.unitsPerEm);
  }
  auto size26d6 = FT_F26Dot6(std::lround(out->emPixels * 64));
  if (size26d6 < 64) size26d6 = 64;
  return FT_Set_Char_Size(face, 0, size26d6, 72, 72) == 0;  // 72 dpi: points are pixels
}

// A bitmap-only face: the strike nearest the size asked for.
bool SelectStrike(FT_Face face, int height, LineMetrics* out) {
  if (face->num_fixed_sizes <= 0) return false;
  int want = height == 0 ? kDefaultEm : std::abs(height);
  int best = 0;
  for (int i = 1; i < face->num_fixed_sizes; ++i)
    if (std::abs(face->available_sizes[i].height - want) < std::abs(face->available_sizes[best].height - want))
      best = i;
  if (FT_Select_Size(face, best) != 0) return false;
  const FT_Size_Metrics& m = face->size->metrics;
  out->emPixels = m.y_ppem;
  out->ascent = int((m.ascender + 63) >> 6);
  out->descent = int((-m.descender + 63) >> 6);
  return true;
}

}  // namespace

bool SetFaceSize(FT_Face face, int height, LineMetrics* out) {
  if (FT_IS_SCALABLE(face)) return SetScalableSize(face, height, out);
  return SelectStrike(face, height, out);
}

}  // namespace w32font
