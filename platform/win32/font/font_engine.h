// The font engine behind CreateFontA and DrawTextA: faces found through fontconfig,
// glyphs rasterised by FreeType once per font and cached, text in code-page bytes drawn
// straight into a DIB's rows. Used only by the GDI layer.
//
// Threads: any font from any thread. Each font serialises its own use (its FreeType face
// and its glyph cache) with a lock of its own, taken once per call, so threads drawing
// with one font take turns and threads with different fonts do not wait for each other.
// Destroying a font while another thread uses it is the caller's to prevent.
#pragma once

#include "win32/types.h"

namespace w32font {

// As given to CreateFontA. faceName is in code-page bytes (code page 949 for
// HANGUL_CHARSET, Windows-1252 otherwise), at most 31 bytes of it are used.
struct FontRequest {
  int height;  // < 0: character height (em) in pixels; > 0: cell height; 0: 12 pixels
  int weight;  // FW_ value, 0 for the default
  bool italic;
  BYTE charSet;
  BYTE pitchAndFamily;
  const char* faceName;  // may be null or empty: any face of the character set
};

class Font;  // opaque; glyphs cached inside

// nullptr when no face can be found or loaded, or the height is beyond kMaxPixelHeight.
Font* CreateFont(const FontRequest& request);
void DestroyFont(Font* font);

// Largest |height| CreateFont accepts, in pixels.
constexpr int kMaxPixelHeight = 2048;

// A bottom-up DIB: row y starts at bits + stride * (height - 1 - y), the stride negative
// for rows stored top-down; 24 (B,G,R) or
// 32 (B,G,R,X) bits per pixel; other depths: nothing drawn.
struct Target {
  BYTE* bits;
  int width;
  int height;
  int stride;
  int bitsPerPixel;
};

// Draws one line of text (code-page bytes, decoded by the font's character set; length
// -1 means NUL-terminated) placed by the DT_ flags within rect: left, DT_CENTER or
// DT_RIGHT across; top, or with DT_SINGLELINE also DT_VCENTER or DT_BOTTOM, down.
// Clipped to rect (unless DT_NOCLIP) and to the target. Glyph pixels are blended in
// color over the target; with opaque, the text's cell box is filled with bkColor
// first. Returns the line height in pixels (also for an empty text, which draws
// nothing), 0 on failure (no font, no text, a length below -1, an unusable target).
// Allocates nothing once the text's glyphs are cached. drawn, if given, is set to a box
// in the target around every pixel written (right and bottom exclusive; empty for none).
int DrawText(Font* font, const Target& target, const char* text, int length, const RECT& rect, UINT format,
             COLORREF color, bool opaque, COLORREF bkColor, RECT* drawn = nullptr);

// Width (sum of advances) and height (ascent + descent) of one line of text, as
// DrawText places it. {0, 0} on failure.
SIZE MeasureText(Font* font, const char* text, int length);

// What fontconfig chose and how big it came out.
struct FontInfo {
  const char* file;    // the font file
  int faceIndex;       // the face within it
  const char* family;  // UTF-8
  int emPixels;        // pixels per em, rounded
  int ascent;          // pixels above the baseline of the line box
  int descent;         // pixels below it
};
bool GetFontInfo(const Font* font, FontInfo* info);

// Whether the face maps a code point to a glyph of its own (not the missing-glyph box).
bool HasGlyph(const Font* font, char32_t codePoint);

}  // namespace w32font
