/*
 * Rasterises a character when it is first asked for and keeps the result for the life of the
 * cache. Get looks in a fixed array for ASCII and in a map for the rest; a miss goes through
 * Rasterise, which loads, styles and renders the glyph and has CopyCoverage take the pixels out of
 * the face's slot, since the next load overwrites them.
 */
#include "glyph_cache.h"

#include FT_BITMAP_H
#include FT_SYNTHESIS_H

namespace w32font {

namespace {

// Copies a rendered bitmap of any depth into 0..255 coverage.
void CopyCoverage(FT_Library library, const FT_Bitmap& source, Glyph& glyph) {
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  const FT_Bitmap* gray = &source;
  if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
    if (FT_Bitmap_Convert(library, &source, &converted, 1) != 0) {
      FT_Bitmap_Done(library, &converted);
      return;
    }
    gray = &converted;
  }
  // Stretches the grey levels to 0..255: a converted mono pixel of 1 with 2 levels becomes 255.
  int levels = gray->num_grays > 1 ? gray->num_grays - 1 : 1;
  glyph.width = int(gray->width);
  glyph.rows = int(gray->rows);
  glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.rows));
  for (int r = 0; r < glyph.rows; ++r) {
    // A negative pitch means the rows are stored bottom-up.
    int memoryRow = gray->pitch >= 0 ? r : glyph.rows - 1 - r;
    const unsigned char* in = gray->buffer + ptrdiff_t(memoryRow) * std::abs(gray->pitch);
    BYTE* out = glyph.coverage.data() + size_t(r) * size_t(glyph.width);
    for (int x = 0; x < glyph.width; ++x) out[x] = BYTE(in[x] * 255 / levels);
  }
  // A row of 0 0 90 255 0 gives [2, 4); a clear row gives an empty span.
  glyph.spans.resize(size_t(glyph.rows));
  for (int r = 0; r < glyph.rows; ++r) {
    const BYTE* row = glyph.coverage.data() + size_t(r) * size_t(glyph.width);
    int first = 0, end = glyph.width;
    while (first < end && row[first] == 0) ++first;
    while (end > first && row[end - 1] == 0) --end;
    glyph.spans[size_t(r)] = {first, end};
  }
  FT_Bitmap_Done(library, &converted);
}

}  // namespace

const Glyph& GlyphCache::Get(char32_t cp) {
  if (cp < ascii_.size()) {
    if (!asciiReady_[cp]) {
      ascii_[cp] = Rasterise(cp);
      asciiReady_[cp] = true;
    }
    return ascii_[cp];
  }
  auto found = others_.find(cp);
  if (found != others_.end()) return found->second;
  // References stay valid as the map grows, since unordered_map does not move its elements.
  return others_.emplace(cp, Rasterise(cp)).first->second;
}

Glyph GlyphCache::Rasterise(char32_t cp) const {
  Glyph glyph;
  FT_UInt index = FT_Get_Char_Index(face_, cp);
  // The empty glyph is cached too, so a failed load is not retried.
  if (FT_Load_Glyph(face_, index, style_.loadFlags) != 0) return glyph;
  FT_GlyphSlot slot = face_->glyph;
  if (style_.oblique) FT_GlyphSlot_Oblique(slot);
  if (style_.embolden) FT_GlyphSlot_Embolden(slot);
  // Rounds 26.6 fixed point to whole pixels: 700 (10.94) gives 11. Read after emboldening, which
  // can widen the advance.
  glyph.advance = int((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, style_.mode) != 0) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  CopyCoverage(slot->library, slot->bitmap, glyph);
  return glyph;
}

}  // namespace w32font
