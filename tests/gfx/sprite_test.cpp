// The colour-keyed copy: its clip, the key under each pair of formats, the pairs it
// refuses, and frames cut from sprite strips.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "gfx/dib_surface.h"

namespace {

void Put24(CDibSurface& s, int x, int y, BYTE blue, BYTE green, BYTE red) {
  BYTE* p = s.GetScanLine(y) + 3 * x;
  p[0] = blue, p[1] = green, p[2] = red;
}

std::vector<BYTE> Pixels(const CDibSurface& s) {
  size_t n = static_cast<size_t>(CDibSurface::Stride(s.m_cx, s.m_nFormat)) * s.m_cy;
  return std::vector<BYTE>(s.m_pBits, s.m_pBits + n);
}

void SetPalette(CDibSurface& s, std::vector<RGBQUAD> entries) {
  entries.resize(256, RGBQUAD{0, 0, 0, 0});
  SetDIBColorTable(s.m_dc.m_hDC, 0, 256, entries.data());
}

TEST(SpriteClip, Table) {
  CDibSurface strip, field;
  ASSERT_TRUE(strip.Create(400, 16, FORMAT_24BPP, 0));
  ASSERT_TRUE(field.Create(400, 300, FORMAT_24BPP, 0));
  struct Rect {
    int dx, dy, sx, sy, w, h;
    bool operator==(const Rect&) const = default;
  };
  struct Case {
    const char* name;
    Rect in, out;
  };
  const Case cases[] = {
      {"inside", {10, 20, 16, 0, 16, 16}, {10, 20, 16, 0, 16, 16}},
      {"left edge", {-5, 0, 0, 0, 16, 16}, {0, 0, 5, 0, 11, 16}},
      {"right edge", {395, 0, 0, 0, 16, 16}, {395, 0, 0, 0, 5, 16}},
      {"past the right edge", {400, 0, 0, 0, 16, 16}, {400, 0, 0, 0, 0, 16}},
      {"top edge", {0, -5, 0, 0, 16, 16}, {0, 0, 0, 5, 16, 11}},
      {"top edge, less than the strip's height", {0, -5, 0, 0, 8, 8}, {0, 0, 0, 5, 8, 3}},
      {"bottom edge", {0, 295, 0, 0, 16, 16}, {0, 295, 0, 0, 16, 5}},
      {"past the bottom edge", {0, 300, 0, 0, 16, 16}, {0, 300, 0, 0, 16, 0}},
      {"source left", {10, 0, -3, 0, 16, 16}, {13, 0, 0, 0, 13, 16}},
      {"both left", {-3, 0, -5, 0, 16, 16}, {2, 0, 0, 0, 11, 16}},
      {"source top", {0, 10, 0, -4, 16, 16}, {0, 14, 0, 0, 16, 12}},
      {"source right: the whole strip bounds it", {0, 0, 390, 0, 16, 16}, {0, 0, 390, 0, 10, 16}},
      {"source bottom", {0, 0, 0, 10, 16, 16}, {0, 0, 0, 10, 16, 6}},
      {"far left, no overflow", {INT_MIN, 0, 0, 0, 16, 16}, {0, 0, INT_MAX, 0, INT_MIN + 16, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect r = c.in;
    EXPECT_EQ(strip.Clip(&field, &r.dx, &r.dy, &r.sx, &r.sy, &r.w, &r.h), TRUE);
    EXPECT_TRUE(r == c.out) << r.dx << " " << r.dy << " " << r.sx << " " << r.sy << " " << r.w << " " << r.h;
  }

  // Refusals change nothing.
  CDibSurface invalid;
  const Rect refused[] = {{-5, -5, 0, 0, 0, 16}, {-5, -5, 0, 0, 16, -1}};
  for (Rect r : refused) {
    Rect before = r;
    EXPECT_EQ(strip.Clip(&field, &r.dx, &r.dy, &r.sx, &r.sy, &r.w, &r.h), FALSE);
    EXPECT_TRUE(r == before);
  }
  Rect r{-5, -5, 0, 0, 16, 16}, before = r;
  EXPECT_EQ(strip.Clip(&invalid, &r.dx, &r.dy, &r.sx, &r.sy, &r.w, &r.h), FALSE);
  EXPECT_EQ(invalid.Clip(&field, &r.dx, &r.dy, &r.sx, &r.sy, &r.w, &r.h), FALSE);
  EXPECT_TRUE(r == before);
}

TEST(SpriteBlit, ClippedCopyLandsInPlace) {
  CDibSurface sprite, field;
  ASSERT_TRUE(sprite.Create(16, 16, FORMAT_24BPP, RGB(0, 0, 200)));
  Put24(sprite, 5, 0, 0, 0, 0);  // one transparent pixel
  ASSERT_TRUE(field.Create(400, 300, FORMAT_24BPP, RGB(0, 50, 0)));
  EXPECT_EQ(sprite.BlitTransparent(&field, -5, 290, 0, 0, 16, 16, 0), TRUE);
  // The sprite's right 11 columns show in columns 0 to 10, its top 10 rows in 290 to 299.
  for (int y = 280; y < 300; ++y)
    for (int x = 0; x < 20; ++x) {
      bool covered = x <= 10 && y >= 290 && !(x == 0 && y == 290);
      ASSERT_EQ(field.m_dc.GetPixel(x, y), covered ? RGB(0, 0, 200) : RGB(0, 50, 0)) << x << "," << y;
    }
  std::vector<BYTE> before = Pixels(field);
  EXPECT_EQ(sprite.BlitTransparent(&field, 400, 0, 0, 0, 16, 16, 0), TRUE);  // clipped away
  EXPECT_EQ(sprite.BlitTransparent(&field, 0, 0, 0, 0, 0, 16, 0), FALSE);
  EXPECT_EQ(Pixels(field), before);
}

TEST(SpriteBlit, KeyOfTwentyFourBitPair) {
  CDibSurface sprite, field;
  ASSERT_TRUE(sprite.Create(4, 1, FORMAT_24BPP, 0));
  Put24(sprite, 0, 0, 0, 0, 0);    // black
  Put24(sprite, 1, 0, 1, 0, 0);    // blue 1
  Put24(sprite, 2, 0, 255, 0, 0);  // pure blue
  Put24(sprite, 3, 0, 0, 0, 255);  // pure red
  struct Case {
    const char* name;
    COLORREF key;
    bool copied[4];
  };
  const Case cases[] = {
      {"key 0 skips black only", 0x000000, {false, true, true, true}},
      {"0x0000FF is blue in stored order", 0x0000FF, {true, true, false, true}},
      {"0xFF0000 is red in stored order", 0xFF0000, {true, true, true, false}},
      {"a top byte matches nothing", 0x01000000, {true, true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(field.Create(4, 1, FORMAT_24BPP, RGB(7, 7, 7)));
    ASSERT_EQ(sprite.BlitTransparent(&field, 0, 0, 0, 0, 4, 1, c.key), TRUE);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(field.m_dc.GetPixel(x, 0), c.copied[x] ? sprite.m_dc.GetPixel(x, 0) : RGB(7, 7, 7)) << x;
  }
}

TEST(SpriteBlit, KeyOfEightBitPair) {
  CDibSurface sprite, field;
  ASSERT_TRUE(sprite.Create(4, 1, FORMAT_8BPP, 0));
  ASSERT_TRUE(field.Create(4, 1, FORMAT_8BPP, 0));
  BYTE* row = sprite.GetScanLine(0);
  row[0] = 1, row[1] = 2, row[2] = 3, row[3] = 4;
  auto run = [&](COLORREF key) {
    std::fill(field.m_pBits, field.m_pBits + 4, 9);
    EXPECT_EQ(sprite.BlitTransparent(&field, 0, 0, 0, 0, 4, 1, key), TRUE);
    return std::vector<BYTE>(field.m_pBits, field.m_pBits + 4);
  };
  // Pure red (a COLORREF) at 2 and again at 4: only the first is transparent.
  SetPalette(sprite, {{0, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}, {0, 0, 255, 0}});
  EXPECT_EQ(run(0x0000FF), (std::vector<BYTE>{1, 9, 3, 4}));
  // No pure red: the nearest entry is skipped all the same.
  SetPalette(sprite, {{0, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 180, 0}, {255, 0, 0, 0}, {0, 0, 90, 0}});
  EXPECT_EQ(run(0x0000FF), (std::vector<BYTE>{1, 9, 3, 4}));
}

TEST(SpriteBlit, KeyOfTwentyFourFromEightBits) {
  CDibSurface sprite, field;
  ASSERT_TRUE(sprite.Create(4, 1, FORMAT_8BPP, 0));
  BYTE* row = sprite.GetScanLine(0);
  row[0] = 0, row[1] = 1, row[2] = 2, row[3] = 3;
  SetPalette(sprite, {{0, 0, 0, 0}, {0, 0, 0, 1}, {255, 0, 0, 0}, {0, 0, 255, 0}});  // black, black+reserved, blue, red
  RGBQUAD kept[2] = {};
  GetDIBColorTable(sprite.m_dc.m_hDC, 0, 2, kept);
  if (kept[1].rgbReserved != 1) GTEST_SKIP() << "this system's colour tables do not keep the reserved byte";
  struct Case {
    const char* name;
    COLORREF key;
    bool copied[4];
  };
  const Case cases[] = {
      {"key 0: the reserved byte keeps entry 1", 0x00000000, {false, true, true, true}},
      {"the reserved byte is the key's top byte", 0x01000000, {true, false, true, true}},
      {"stored order: 0x0000FF is blue", 0x0000FF, {true, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(field.Create(4, 1, FORMAT_24BPP, RGB(7, 7, 7)));
    ASSERT_EQ(sprite.BlitTransparent(&field, 0, 0, 0, 0, 4, 1, c.key), TRUE);
    const COLORREF colours[4] = {0, 0, RGB(0, 0, 255), RGB(255, 0, 0)};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(field.m_dc.GetPixel(x, 0), c.copied[x] ? colours[x] : RGB(7, 7, 7)) << x;
  }
}

TEST(SpriteBlit, RefusedPairs) {
  CDibSurface deep, eight, four, deep2, four2;
  ASSERT_TRUE(deep.Create(4, 4, FORMAT_24BPP, 0));
  ASSERT_TRUE(deep2.Create(4, 4, FORMAT_24BPP, 0));
  ASSERT_TRUE(eight.Create(4, 4, FORMAT_8BPP, 0));
  ASSERT_TRUE(four.Create(4, 4, FORMAT_4BPP, 0));
  ASSERT_TRUE(four2.Create(4, 4, FORMAT_4BPP, 0));
  struct Case {
    const char* name;
    CDibSurface* source;
    CDibSurface* dest;
  };
  const Case cases[] = {{"8 from 24", &deep, &eight},
                        {"24 from 4", &four, &deep2},
                        {"4 from 4", &four, &four2},
                        {"4 from 8", &eight, &four}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> before = Pixels(*c.dest);
    EXPECT_EQ(c.source->BlitTransparent(c.dest, 0, 0, 0, 0, 4, 4, 0x123456), FALSE);
    EXPECT_EQ(Pixels(*c.dest), before);
  }
  CDibSurface invalid;
  EXPECT_EQ(invalid.BlitTransparent(&deep, 0, 0, 0, 0, 4, 4, 0), FALSE);
  EXPECT_EQ(deep.BlitTransparent(&invalid, 0, 0, 0, 0, 4, 4, 0), FALSE);
}

// A strip whose frame n is filled with red n + 1, on a background of key black.
void MakeStrip(CDibSurface& strip, int width, int height, int frames, bool horizontal) {
  ASSERT_TRUE(strip.Create(width, height, FORMAT_24BPP, RGB(250, 250, 250)));
  int size = (horizontal ? width : height) / frames;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int n = (horizontal ? x : y) / size;
      if (n < frames) Put24(strip, x, y, 0, 0, static_cast<BYTE>(n + 1));
    }
}

// The columns and rows of the field that a draw changed, as [first, last].
struct Span {
  int left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
  COLORREF color = CLR_INVALID;
};
Span Drawn(CDibSurface& field) {
  Span span;
  for (int y = 0; y < field.m_cy; ++y)
    for (int x = 0; x < field.m_cx; ++x) {
      COLORREF c = field.m_dc.GetPixel(x, y);
      if (c == 0) continue;
      span.left = std::min(span.left, x), span.right = std::max(span.right, x);
      span.top = std::min(span.top, y), span.bottom = std::max(span.bottom, y);
      span.color = c;
    }
  return span;
}

TEST(SpriteDrawFrame, HorizontalStrip) {
  CDibSurface strip, field;
  MakeStrip(strip, 400, 16, 25, true);
  struct Case {
    int frame;
    int x, y;
  };
  for (Case c : {Case{0, 0, 0}, Case{24, 100, 50}, Case{7, 390, 290}}) {
    SCOPED_TRACE(c.frame);
    ASSERT_TRUE(field.Create(400, 300, FORMAT_24BPP, 0));
    EXPECT_EQ(strip.DrawFrame(&field, c.x, c.y, c.frame, 25, 0x00FFFFFF, true), TRUE);
    Span s = Drawn(field);
    EXPECT_EQ(s.left, c.x);
    EXPECT_EQ(s.right, std::min(c.x + 15, 399));
    EXPECT_EQ(s.top, c.y);
    EXPECT_EQ(s.bottom, std::min(c.y + 15, 299));
    EXPECT_EQ(s.color, RGB(c.frame + 1, 0, 0));
  }
  // Past the last frame, and before the first: nothing drawn, no failure.
  ASSERT_TRUE(field.Create(400, 300, FORMAT_24BPP, 0));
  for (int frame : {25, 26, -1, INT_MAX, INT_MIN}) {
    EXPECT_EQ(strip.DrawFrame(&field, 50, 50, frame, 25, 0x00FFFFFF, true), TRUE) << frame;
    EXPECT_EQ(Drawn(field).left, INT_MAX) << frame;
  }
}

TEST(SpriteDrawFrame, VerticalAndLeftOverStrips) {
  CDibSurface strip, field;
  MakeStrip(strip, 16, 400, 25, false);
  ASSERT_TRUE(field.Create(40, 40, FORMAT_24BPP, 0));
  EXPECT_EQ(strip.DrawFrame(&field, 10, 10, 3, 25, 0x00FFFFFF, false), TRUE);
  Span s = Drawn(field);
  EXPECT_EQ(s.color, RGB(4, 0, 0));  // rows 48 to 63 of the strip
  EXPECT_EQ(s.top, 10);
  EXPECT_EQ(s.bottom, 25);
  EXPECT_EQ(s.right, 25);

  // Frames wider than tall: a frame is the strip's whole width and a third of its height.
  CDibSurface flat;
  MakeStrip(flat, 24, 18, 3, false);
  ASSERT_TRUE(field.Create(40, 40, FORMAT_24BPP, 0));
  EXPECT_EQ(flat.DrawFrame(&field, 10, 10, 1, 3, 0x00FFFFFF, false), TRUE);
  s = Drawn(field);
  EXPECT_EQ(s.color, RGB(2, 0, 0));  // rows 6 to 11 of the strip
  EXPECT_EQ(s.left, 10);
  EXPECT_EQ(s.right, 33);
  EXPECT_EQ(s.top, 10);
  EXPECT_EQ(s.bottom, 15);

  // 401 columns, 25 frames: 16 wide; column 400 belongs to no frame, and is all that
  // "frame 25" reaches.
  CDibSurface wide;
  MakeStrip(wide, 401, 16, 25, true);
  ASSERT_TRUE(field.Create(40, 40, FORMAT_24BPP, 0));
  EXPECT_EQ(wide.DrawFrame(&field, 0, 0, 24, 25, 0x00FFFFFF, true), TRUE);
  EXPECT_EQ(Drawn(field).right, 15);
  ASSERT_TRUE(field.Create(40, 40, FORMAT_24BPP, 0));
  EXPECT_EQ(wide.DrawFrame(&field, 0, 0, 25, 25, 0x00FFFFFF, true), TRUE);
  s = Drawn(field);
  EXPECT_EQ(s.left, 0);
  EXPECT_EQ(s.right, 0);
  EXPECT_EQ(s.color, RGB(250, 250, 250));
}

TEST(SpriteDrawFrame, CountsThatGiveNoFrame) {
  CDibSurface strip, field;
  MakeStrip(strip, 400, 16, 25, true);
  ASSERT_TRUE(field.Create(40, 40, FORMAT_24BPP, 0));
  for (int count : {0, -1, -25, 401}) EXPECT_EQ(strip.DrawFrame(&field, 0, 0, 0, count, 0, true), FALSE) << count;
  EXPECT_EQ(strip.DrawFrame(&field, 0, 0, 0, 17, 0, false), FALSE);  // 16 rows / 17 = 0
  EXPECT_EQ(Drawn(field).left, INT_MAX);
}

// What the keyed copy draws it notes in the destination's write log: a whole copy of the
// background afterwards takes back every pixel, wherever the sprite's edges fall among
// the log's pieces.
TEST(SpriteBlit, AWholeCopyAfterwardsTakesBackEveryPixelDrawn) {
  CDibSurface sprite, background, field;
  ASSERT_TRUE(sprite.Create(16, 16, FORMAT_24BPP, RGB(0, 0, 200)));
  ASSERT_TRUE(background.Create(70, 40, FORMAT_24BPP, RGB(0, 0, 0)));
  ASSERT_TRUE(field.Create(70, 40, FORMAT_24BPP, RGB(0, 0, 0)));
  for (int y = -16; y <= 40; y += 7) {
    for (int x = -16; x <= 70; ++x) {
      ASSERT_EQ(sprite.BlitTransparent(&field, x, y, 0, 0, 16, 16, RGB(0, 255, 0)), TRUE);
      ASSERT_EQ(background.BlitAllIfValid(&field, 0, 0), TRUE);
      ASSERT_EQ(Pixels(field), Pixels(background)) << "the sprite at " << x << "," << y;
    }
  }
}

}  // namespace
