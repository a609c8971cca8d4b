// DrawText: the game's texts where the renderer puts them, placement by the flags,
// clipping, blending, and bad input.
#include <climits>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "canvas.h"
#include "game_fonts.h"
#include "raster.h"
#include "win32/gdi.h"

namespace {

using namespace fonttest;

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRightCentred = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
constexpr RECT kField{0, 0, 400, 300};
constexpr RECT kHudBand{5, 5, 395, 15};

int Draw(Canvas& canvas, w32font::Font* font, const char* text, const RECT& rect, UINT format, COLORREF color = kWhite,
         int length = -1) {
  return w32font::DrawText(font, canvas.target(), text, length, rect, format, color, false, 0);
}

// Drawn alone at the same place on black: the pixels a text lights.
std::vector<bool> Shape(w32font::Font* font, const char* text) {
  Canvas canvas(120, 60);
  Draw(canvas, font, text, {0, 0, 120, 60}, kCentred);
  return canvas.Lit();
}

TEST(FontDraw, ReadyMessageSitsInTheMiddleOfTheField) {
  Canvas black(400, 300), canvas(400, 300);
  ASSERT_GT(Draw(canvas, LargeFont(), kReady, kField, kCentred), 0);
  Changes lit = canvas.DiffFrom(black);
  ASSERT_GT(lit.count, 200);
  EXPECT_TRUE(lit.Inside(150, 130, 251, 171)) << lit.minX << "," << lit.minY << " " << lit.maxX << "," << lit.maxY;
  EXPECT_NEAR((lit.minX + lit.maxX) / 2.0, 200, 4);
  EXPECT_NEAR((lit.minY + lit.maxY) / 2.0, 150, 6);
  // White on black: the strokes' cores are fully white.
  bool solid = false;
  for (int y = lit.minY; y <= lit.maxY; ++y)
    for (int x = lit.minX; x <= lit.maxX; ++x) solid = solid || canvas.At(x, y) == Pixel{255, 255, 255};
  EXPECT_TRUE(solid);
}

TEST(FontDraw, HangulComesFromTheFaceNotFromMissingGlyphBoxes) {
  w32font::Font* font = LargeFont();
  ASSERT_TRUE(w32font::HasGlyph(font, U'준'));
  ASSERT_TRUE(w32font::HasGlyph(font, U'비'));
  ASSERT_FALSE(w32font::HasGlyph(font, U'\x01'));  // byte 01 draws the missing-glyph shape
  auto jun = Shape(font, "\xC1\xD8"), bi = Shape(font, "\xBA\xF1"), missing = Shape(font, "\x01");
  EXPECT_NE(jun, missing);
  EXPECT_NE(bi, missing);
  EXPECT_NE(jun, bi);
}

TEST(FontDraw, HudTimeEndsAtTheBandsRightEdgeAndStaysInTheBand) {
  Canvas before(400, 300);
  before.FillPattern();
  Canvas canvas = before;
  ASSERT_GT(Draw(canvas, SmallFont(), kTime, kHudBand, kRightCentred), 0);
  Changes c = canvas.DiffFrom(before);
  ASSERT_GT(c.count, 20);
  EXPECT_TRUE(c.Inside(5, 5, 395, 15));
  EXPECT_GE(c.maxX, 390) << "right end against x = 395";
  EXPECT_EQ(c.strayBytes, 0);
}

TEST(FontDraw, HudCountIsCentredInTheBand) {
  Canvas before(400, 300);
  before.FillPattern();
  Canvas canvas = before;
  ASSERT_GT(Draw(canvas, SmallFont(), kCount, kHudBand, kCentred), 0);
  Changes c = canvas.DiffFrom(before);
  ASSERT_GT(c.count, 20);
  EXPECT_TRUE(c.Inside(5, 5, 395, 15));
  EXPECT_NEAR((c.minX + c.maxX) / 2.0, 200, 3);
  // The whole line fits the band: its letters are not cut at the top or bottom.
  EXPECT_GE(c.minY, 5);
  EXPECT_LE(c.maxY, 14);
}

TEST(FontDraw, GameOverMessageDraws) {
  Canvas black(400, 300), canvas(400, 300);
  ASSERT_GT(Draw(canvas, LargeFont(), kGameOver, kField, kCentred), 0);
  Changes lit = canvas.DiffFrom(black);
  EXPECT_GT(lit.count, 300);
  EXPECT_TRUE(lit.Inside(100, 125, 301, 176));
  EXPECT_NEAR((lit.minX + lit.maxX) / 2.0, 200, 4);
}

TEST(FontDraw, OnlyGlyphPixelsChangeAndOnlyTowardTheTextColour) {
  struct Case {
    int bpp;
    int extraStride;
  };
  for (Case t : {Case{24, 0}, Case{24, 5}, Case{32, 0}, Case{32, 8}}) {
    Canvas before(400, 300, t.bpp, t.extraStride);
    before.FillPattern();  // every channel below 128
    Canvas canvas = before;
    Draw(canvas, LargeFont(), kReady, kField, kCentred);
    Draw(canvas, SmallFont(), kTime, kHudBand, kRightCentred);
    Draw(canvas, SmallFont(), kCount, kHudBand, kCentred);
    Changes c = canvas.DiffFrom(before);
    EXPECT_GT(c.count, 200) << t.bpp;
    EXPECT_EQ(c.strayBytes, 0) << "guards, row padding and X bytes untouched: " << t.bpp;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x) {
        Pixel was = before.At(x, y), now = canvas.At(x, y);
        ASSERT_TRUE(now.b >= was.b && now.g >= was.g && now.r >= was.r) << x << "," << y;
      }
  }
}

TEST(FontDraw, ColoursLandInBlueGreenRedOrder) {
  Canvas canvas(200, 60);
  RECT rect{0, 0, 200, 60};
  const COLORREF text = RGB(200, 100, 50), back = RGB(10, 20, 30);
  int height = w32font::DrawText(LargeFont(), canvas.target(), "\xC1\xD8", -1, rect, kCentred, text, true, back);
  ASSERT_GT(height, 0);
  int textPixels = 0, backPixels = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      textPixels += canvas.At(x, y) == Pixel{50, 100, 200};
      backPixels += canvas.At(x, y) == Pixel{30, 20, 10};
    }
  EXPECT_GT(textPixels, 20);
  EXPECT_GT(backPixels, 200);
}

TEST(FontDraw, FlagsPlaceTheCellBox) {
  // With an opaque background the cell box (advance width x line height) shows exactly
  // where the line was placed.
  w32font::Font* font = SmallFont();
  const SIZE size = w32font::MeasureText(font, kTime, -1);
  ASSERT_GT(size.cx, 0);
  const int w = size.cx, h = size.cy;
  const RECT rect{50, 60, 351, 241};
  struct Case {
    UINT format;
    int left, top;
  };
  const Case cases[] = {
      {DT_LEFT | DT_TOP, 50, 60},
      {DT_CENTER, (50 + 351 - w) / 2, 60},
      {DT_RIGHT, 351 - w, 60},
      {DT_SINGLELINE | DT_VCENTER, 50, (60 + 241 - h) / 2},
      {DT_SINGLELINE | DT_BOTTOM, 50, 241 - h},
      {DT_VCENTER, 50, 60},  // the vertical flags need DT_SINGLELINE, as on Windows
      {DT_BOTTOM, 50, 60},
      {DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, 351 - w, 241 - h},
  };
  for (const Case& c : cases) {
    Canvas before(400, 300);
    before.FillPattern();
    Canvas canvas = before;
    ASSERT_EQ(w32font::DrawText(font, canvas.target(), kTime, -1, rect, c.format, kWhite, true, RGB(255, 0, 255)), h);
    Changes box = canvas.DiffFrom(before);
    EXPECT_EQ(box.minX, c.left) << c.format;
    EXPECT_EQ(box.minY, c.top) << c.format;
    EXPECT_EQ(box.maxX, c.left + w - 1) << c.format;
    EXPECT_EQ(box.maxY, c.top + h - 1) << c.format;
    EXPECT_EQ(box.count, w * h) << c.format;
  }
}

TEST(FontDraw, PartialCoverageBlendsRoundedToTheNearestLevel) {
  // One row of a glyph, clear, half and solid, in white over a colour whose channels differ.
  w32font::Glyph glyph;
  glyph.coverage = {0, 128, 255};
  glyph.width = 3;
  glyph.rows = 1;
  Canvas canvas(3, 1);
  for (int x = 0; x < 3; ++x) canvas.Set(x, 0, Pixel{100, 0, 255});
  w32font::BlendGlyph(canvas.target(), {0, 0, 3, 1}, 0, 0, glyph, kWhite);
  // Blue 100 toward 255 at 128/255 is 177.8; green 0 toward 255 is 128.0; red stays 255.
  EXPECT_EQ(canvas.At(0, 0), (Pixel{100, 0, 255}));
  EXPECT_EQ(canvas.At(1, 0), (Pixel{178, 128, 255}));
  EXPECT_EQ(canvas.At(2, 0), (Pixel{255, 255, 255}));
}

TEST(FontDraw, ClipsToTheRectangleAndTheTarget) {
  struct Case {
    const char* name;
    RECT rect;
    UINT format;
    RECT allowed;  // where changes may appear
    bool drawsSomething;
  };
  const Case cases[] = {
      {"small rect cuts the text", {100, 130, 120, 150}, DT_SINGLELINE, {100, 130, 120, 150}, true},
      {"noclip draws beyond the rect", {195, 148, 205, 152}, kCentred | DT_NOCLIP, {0, 0, 400, 300}, true},
      {"off the top left", {-30, -20, 20, 10}, kRightCentred, {0, 0, 20, 10}, true},
      {"off the bottom right", {380, 290, 480, 340}, DT_SINGLELINE, {380, 290, 400, 300}, true},
      {"whole LONG range, centred", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, kCentred, {0, 0, 400, 300}, true},
      {"far away", {INT_MAX - 10, 0, INT_MAX, 300}, DT_SINGLELINE, {0, 0, 0, 0}, false},
      {"inverted rect", {300, 200, 100, 100}, kCentred, {0, 0, 0, 0}, false},
      {"empty rect", {100, 100, 100, 100}, kCentred, {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Canvas before(400, 300);
    before.FillPattern();
    Canvas canvas = before;
    EXPECT_GT(Draw(canvas, LargeFont(), kGameOver, c.rect, c.format), 0) << c.name;
    Changes changes = canvas.DiffFrom(before);
    EXPECT_EQ(changes.strayBytes, 0) << c.name;
    EXPECT_EQ(changes.count > 0, c.drawsSomething) << c.name;
    EXPECT_TRUE(changes.Inside(c.allowed.left, c.allowed.top, c.allowed.right, c.allowed.bottom)) << c.name;
  }
}

TEST(FontDraw, EmptyTextsAndBadArgumentsDrawNothing) {
  w32font::Font* font = SmallFont();
  const int line = w32font::MeasureText(font, "", 0).cy;
  struct Case {
    const char* name;
    w32font::Font* font;
    const char* text;
    int length;
    int bpp;
    int stride;  // 0: the canvas's own
    int expected;
  };
  const Case cases[] = {
      {"empty, NUL-terminated", font, "", -1, 24, 0, line},
      {"empty by length", font, "abc", 0, 24, 0, line},
      {"no text", font, nullptr, 3, 24, 0, 0},
      {"length below -1", font, "abc", -2, 24, 0, 0},
      {"no font", nullptr, "abc", -1, 24, 0, 0},
      {"16-bit target", font, "abc", -1, 16, 0, 0},
      {"stride shorter than a row", font, "abc", -1, 24, 100, 0},
  };
  for (const Case& c : cases) {
    Canvas before(64, 16, c.bpp == 16 ? 24 : c.bpp);
    before.FillPattern();
    Canvas canvas = before;
    w32font::Target target = canvas.target();
    target.bitsPerPixel = c.bpp;
    if (c.stride) target.stride = c.stride;
    EXPECT_EQ(w32font::DrawText(c.font, target, c.text, c.length, {0, 0, 64, 16}, 0, kWhite, true, 0), c.expected)
        << c.name;
    EXPECT_EQ(canvas.DiffFrom(before).count, 0) << c.name;
  }
  w32font::Target noBits{nullptr, 64, 16, 192, 24};
  EXPECT_EQ(w32font::DrawText(font, noBits, "abc", -1, {0, 0, 64, 16}, 0, kWhite, false, 0), 0);
}

TEST(FontDraw, BrokenCp949ShowsQuestionMarks) {
  // A cut-off or invalid sequence draws as '?' and the rest of the text still shows.
  auto expected = Shape(LargeFont(), "?\xC1\xD8?");
  EXPECT_EQ(Shape(LargeFont(), "\xFF\xC1\xD8\xC1"), expected);
  EXPECT_NE(Shape(LargeFont(), "\xFF\xC1\xD8\xC1"), Shape(LargeFont(), "\xC1\xD8"));
}

}  // namespace
