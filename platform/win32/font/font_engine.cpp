// CreateFont, DrawText and friends: the pieces of this folder put together.
#include "font_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "codepage.h"
#include "face_match.h"
#include "face_size.h"
#include "glyph_cache.h"
#include "raster.h"
#include "recent_texts.h"
#include "win32/gdi.h"

namespace w32font {

// One created font: a sized face with the decoder and caches that serve it. Whoever calls Width or
// touches the face, decoder, texts or glyphs must hold use; choice and metrics can be read without
// it.
class Font {
 public:
  // Takes ownership of face, which must already be set to its size: glyphs are rasterised at
  // whatever size it has.
  Font(FT_Face face, BYTE charSet, const FaceChoice& choice, const LineMetrics& metrics, const RenderStyle& style)
      : face(face), decoder(charSet), glyphs(face, style), choice(choice), metrics(metrics) {}
  ~Font() { CloseFace(face); }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Needs no lock, so DrawText and MeasureText can call it without holding use.
  int LineHeight() const { return metrics.ascent + metrics.descent; }

  // Sum of the advances; rasterises glyphs met for the first time.
  int64_t Width(const char* text, size_t length) {
    // 64 bits, so that a very long text does not overflow the sum.
    int64_t width = 0;
    texts.ForEach(decoder, text, length, [&](char32_t cp) { width += glyphs.Get(cp).advance; });
    return width;
  }

  // The face and the caches: a FreeType face takes one thread at a time, and the caches
  // change as texts meet new characters. Held for a whole text, not per glyph.
  mutable std::mutex use;
  FT_Face face;
  CodePageDecoder decoder;
  RecentTexts texts;  // decoded by decoder
  GlyphCache glyphs;
  FaceChoice choice;  // choice and metrics never change after creation
  LineMetrics metrics;
};

namespace {

// The longest face name CreateFontA takes (LF_FACESIZE less its terminator).
constexpr size_t kMaxFaceBytes = 31;

// Turns fontconfig's settings into FreeType load flags and a render mode that agree with each
// other. Switched-off antialiasing wins over the hint style; otherwise styles 0 and 1 take the
// light target, while 2 and 3 keep the normal one.
RenderStyle StyleFor(const FaceChoice& choice) {
  RenderStyle style;
  style.loadFlags = FT_LOAD_DEFAULT;
  if (!choice.embeddedBitmap) style.loadFlags |= FT_LOAD_NO_BITMAP;
  if (!choice.hinting || choice.hintStyle == FC_HINT_NONE) style.loadFlags |= FT_LOAD_NO_HINTING;
  if (choice.autohint) style.loadFlags |= FT_LOAD_FORCE_AUTOHINT;
  if (!choice.antialias) {
    style.loadFlags |= FT_LOAD_TARGET_MONO;
    style.mode = FT_RENDER_MODE_MONO;
  } else if (choice.hintStyle <= FC_HINT_SLIGHT) {
    style.loadFlags |= FT_LOAD_TARGET_LIGHT;
    style.mode = FT_RENDER_MODE_LIGHT;
  }
  style.embolden = choice.embolden;
  style.oblique = choice.oblique;
  return style;
}

// -1 means NUL-terminated; any other negative length is refused.
bool TextLength(const char* text, int length, size_t* out) {
  // A length of 0 is accepted and gives 0 bytes; callers treat that as an empty text, not as a
  // failure.
  if (!text || length < -1) return false;
  *out = length == -1 ? std::strlen(text) : size_t(length);
  return true;
}

}  // namespace

// Decodes the name, matches a file, opens and scales the face, then builds the Font around it. The
// caller owns the result and ends it with DestroyFont.
Font* CreateFont(const FontRequest& request) {
  if (request.height < -kMaxPixelHeight || request.height > kMaxPixelHeight) return nullptr;
  FaceQuery query;
  {
    // This decoder serves the name alone and is closed at the end of the block; the Font opens its
    // own for texts.
    CodePageDecoder names(request.charSet);
    if (!names.ok()) return nullptr;
    // strnlen stops at 31 bytes, so a longer name is cut and a full field without a terminator is
    // not overrun.
    if (request.faceName) query.family = names.ToUtf8(request.faceName, strnlen(request.faceName, kMaxFaceBytes));
  }
  // A Western character set asks for a Western face, whatever language the locale prefers.
  query.lang = request.charSet == HANGUL_CHARSET ? "ko" : request.charSet == ANSI_CHARSET ? "en" : nullptr;
  query.weight = request.weight;
  query.italic = request.italic;
  query.pitchAndFamily = request.pitchAndFamily;
  // Used for matching only, where the sign does not matter: -16 and 16 both ask for 16.
  // SetFaceSize below gets the signed height.
  query.pixelSize = request.height == 0 ? 12 : std::abs(request.height);

  FaceChoice choice;
  if (!MatchFace(query, &choice)) return nullptr;
  FT_Face face = OpenFace(choice.file.c_str(), choice.index);
  if (!face) return nullptr;
  LineMetrics metrics{};
  // No Font owns the face yet, so it has to be closed by hand here.
  if (!SetFaceSize(face, request.height, &metrics)) {
    CloseFace(face);
    return nullptr;
  }
  auto font = std::make_unique<Font>(face, request.charSet, choice, metrics, StyleFor(choice));
  // The face now belongs to the Font, and the unique_ptr closes it on this return.
  if (!font->decoder.ok()) return nullptr;
  return font.release();
}

void DestroyFont(Font* font) { delete font; }

// Measures the text first, since centring and right alignment need its width, then fills the
// background and blends the glyphs from left to right.
int DrawText(Font* font, const Target& target, const char* text, int length, const RECT& rect, UINT format,
             COLORREF color, bool opaque, COLORREF bkColor, RECT* drawn) {
  ClipBox written{0, 0, 0, 0};
  // Grows written to take in box: {0,0,10,12} and {8,2,20,14} make {0,0,20,14}. Empty boxes are
  // skipped, as their coordinates would stretch the union over pixels nobody wrote.
  auto add = [&written](const ClipBox& box) {
    if (box.left >= box.right || box.top >= box.bottom) return;
    written = written.left >= written.right
                  ? box
                  : ClipBox{std::min(written.left, box.left), std::min(written.top, box.top),
                            std::max(written.right, box.right), std::max(written.bottom, box.bottom)};
  };
  if (drawn != nullptr) *drawn = RECT{0, 0, 0, 0};  // what every return before the drawing leaves
  size_t bytes = 0;
  if (!font || !TextLength(text, length, &bytes) || BytesPerPixel(target) == 0) return 0;
  const int lineHeight = font->LineHeight();
  if (bytes == 0) return lineHeight;

  std::lock_guard hold(font->use);  // once for the text: measuring, then drawing
  // Measuring also caches the glyphs that the drawing loop below asks for.
  const int64_t width = font->Width(text, bytes);
  int64_t x = rect.left;
  // With rect from 10 to 110 and a width of 40, centring gives (10 + 110 - 40) / 2 = 40. A text
  // wider than rect starts left of it and is cut by the clip. DT_CENTER wins if both flags are
  // set.
  if (format & DT_CENTER)
    x = (int64_t(rect.left) + rect.right - width) / 2;
  else if (format & DT_RIGHT)
    x = rect.right - width;
  // As on Windows, the vertical flags only apply to a single line.
  int64_t y = rect.top;
  if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
    y = (int64_t(rect.top) + rect.bottom - lineHeight) / 2;
  else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
    y = int64_t(rect.bottom) - lineHeight;

  // Limits far beyond real coordinates leave only the target's own edges to clip against.
  ClipBox clip = ClipToTarget(target, INT64_MIN / 4, INT64_MIN / 4, INT64_MAX / 4, INT64_MAX / 4);
  if (!(format & DT_NOCLIP)) clip = Intersect(clip, ClipToTarget(target, rect.left, rect.top, rect.right, rect.bottom));
  if (clip.left >= clip.right || clip.top >= clip.bottom) return lineHeight;

  // The background goes first because the glyphs are blended over what is already there.
  if (opaque) {
    const ClipBox box = Intersect(clip, ClipToTarget(target, x, y, x + width, y + lineHeight));
    FillBox(target, box, bkColor);
    add(box);
  }
  int64_t pen = x;
  // y grows downward but glyph.top counts upward, hence the subtraction below: with y 100 and
  // ascent 13 the baseline is 113, and a glyph with top 10 starts at row 103.
  const int64_t baseline = y + font->metrics.ascent;
  font->texts.ForEach(font->decoder, text, bytes, [&](char32_t cp) {
    const Glyph& glyph = font->glyphs.Get(cp);
    add(BlendGlyph(target, clip, pen + glyph.left, baseline - glyph.top, glyph, color));
    pen += glyph.advance;
  });
  if (drawn != nullptr) *drawn = RECT{written.left, written.top, written.right, written.bottom};
  return lineHeight;
}

SIZE MeasureText(Font* font, const char* text, int length) {
  size_t bytes = 0;
  if (!font || !TextLength(text, length, &bytes)) return {0, 0};
  int64_t width = 0;
  if (bytes != 0) {
    std::lock_guard hold(font->use);
    width = font->Width(text, bytes);
  }
  // LONG is 32 bits here, so a wider sum is held at INT32_MAX instead of wrapping.
  return {LONG(width > INT32_MAX ? INT32_MAX : width), font->LineHeight()};
}

// The two string pointers refer to the Font's own strings and hold only until DestroyFont.
bool GetFontInfo(const Font* font, FontInfo* info) {
  if (!font || !info) return false;
  info->file = font->choice.file.c_str();
  info->faceIndex = font->choice.index;
  info->family = font->choice.family.c_str();
  info->emPixels = int(font->metrics.emPixels + 0.5);
  info->ascent = font->metrics.ascent;
  info->descent = font->metrics.descent;
  return true;
}

bool HasGlyph(const Font* font, char32_t codePoint) {
  if (!font) return false;
  // Looking up a character uses the face, so even this query waits its turn; use is mutable to
  // allow that on a const Font.
  std::lock_guard hold(font->use);
  return FT_Get_Char_Index(font->face, codePoint) != 0;
}

}  // namespace w32font
