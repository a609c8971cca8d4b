// BitBlt: clipping against both bitmaps, conversion between formats, copies within
// one bitmap, and the calls it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "win32/gdi.h"

namespace {

COLORREF Unique(int x, int y) { return RGB(10 + x, 20 + y, 30 + x * y); }

// Every pair below is clipped by the same rules, whichever copy loop runs: same-format
// copies between two bitmaps take the lean path (whatever the coordinates), the rest the
// general one.
TEST(GdiBitBlt, ClipsToDestinationAndSource) {
  struct Case {
    const char* name;
    int x, y, cx, cy, x1, y1;
  };
  const Case cases[] = {
      {"inside", 2, 3, 4, 4, 0, 0},
      {"part of the source", 1, 1, 2, 3, 1, 0},
      {"negative destination origin", -2, -1, 4, 4, 0, 0},
      {"negative source origin", 3, 3, 4, 4, -2, -3},
      {"both negative", -3, 2, 4, 4, -5, -1},
      {"past the right and bottom", 6, 7, 4, 4, 0, 0},
      {"larger than the source", 0, 0, 8, 8, 0, 0},
      {"source origin past its edge", 0, 0, 4, 4, 4, 0},
      {"destination origin past its edge", 8, 0, 4, 4, 0, 0},
      {"far outside", -100000, 5, 4, 4, 0, 0},
      {"a width of 2^28 from 2^28 to the left", -(1 << 28), 0, (1 << 28) + 3, 4, 0, 0},
      {"just past 2^28 to the left", -(1 << 28) - 1, 1, (1 << 28) + 4, 4, 0, 0},
      {"huge size from a negative origin", -2, -2, INT_MAX, INT_MAX, 0, 0},
      {"extreme values", INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MAX},
      {"origins at INT_MAX", INT_MAX, 0, INT_MAX, 4, INT_MAX, 0},
      {"zero size", 0, 0, 0, 4, 0, 0},
      {"negative size", 4, 4, -2, -2, 0, 0},
  };
  struct Formats {
    int sourceBpp, targetBpp;
    std::vector<uint32_t> masks;  // of both, where they have any
  };
  const Formats pairs[] = {
      {24, 24, {}},                        // lean
      {32, 32, {}},                        // lean
      {16, 16, {0xF800, 0x07E0, 0x001F}},  // lean
      {24, 32, {}},                        // widening
      {32, 24, {}},                        // narrowing
      {16, 24, {}},                        // through Rgb
  };
  for (const Formats& f : pairs) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << f.sourceBpp << " to " << f.targetBpp << " bits");
      Canvas source(4, 4, f.sourceBpp, {}, f.sourceBpp == 16 ? f.masks : std::vector<uint32_t>{});
      Canvas target(8, 8, f.targetBpp, {}, f.targetBpp == 16 ? f.masks : std::vector<uint32_t>{});
      source.Paint(Unique);
      target.Paint([](int, int) { return RGB(8, 16, 24); });
      const COLORREF before = GetPixel(target.dc(), 0, 0);
      EXPECT_EQ(BitBlt(target.dc(), c.x, c.y, c.cx, c.cy, source.dc(), c.x1, c.y1, SRCCOPY), TRUE);
      // Each destination pixel takes its source pixel where both exist, else stays.
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          long long u = static_cast<long long>(x) - c.x + c.x1, v = static_cast<long long>(y) - c.y + c.y1;
          bool inRect = x >= static_cast<long long>(c.x) && x < static_cast<long long>(c.x) + c.cx &&
                        y >= static_cast<long long>(c.y) && y < static_cast<long long>(c.y) + c.cy;
          bool copied = inRect && u >= 0 && u < 4 && v >= 0 && v < 4;
          COLORREF expected = copied ? GetPixel(source.dc(), static_cast<int>(u), static_cast<int>(v)) : before;
          ASSERT_EQ(GetPixel(target.dc(), x, y), expected) << x << "," << y;
        }
      }
    }
  }
}

// One source pixel, its stored bytes, and what a 24-bit destination shows for it.
struct Conversion {
  const char* name;
  int bpp;
  std::vector<RGBQUAD> palette;
  std::vector<uint32_t> masks;
  std::vector<BYTE> pixel;  // the first bytes of the source's top row
  COLORREF expected;        // of pixel (0, 0) after the copy
  COLORREF expectedSecond;  // of pixel (1, 0), for formats that share bytes
};

TEST(GdiBitBlt, ConvertsIntoTwentyFourBits) {
  const std::vector<RGBQUAD> palette = {Quad(0, 0, 0), Quad(200, 100, 50), Quad(1, 2, 3, 99)};
  const Conversion cases[] = {
      {"24 bits", 24, {}, {}, {0x30, 0x20, 0x10, 0x33, 0x22, 0x11}, RGB(0x10, 0x20, 0x30), RGB(0x11, 0x22, 0x33)},
      {"32 bits drop the fourth byte",
       32,
       {},
       {},
       {0x30, 0x20, 0x10, 0xEE, 1, 2, 3, 4},
       RGB(0x10, 0x20, 0x30),
       RGB(3, 2, 1)},
      {"8 bits through the palette", 8, palette, {}, {1, 2}, RGB(200, 100, 50), RGB(1, 2, 3)},
      {"4 bits, high nibble first", 4, palette, {}, {0x12}, RGB(200, 100, 50), RGB(1, 2, 3)},
      {"16 bits 5-5-5", 16, {}, {}, {0x00, 0x7C, 0x10, 0x00}, RGB(255, 0, 0), RGB(0, 0, 132)},
      {"16 bits 5-6-5", 16, {}, {0xF800, 0x07E0, 0x001F}, {0xE0, 0x07, 0xFF, 0xFF}, RGB(0, 255, 0), RGB(255, 255, 255)},
      {"32 bits with masks",
       32,
       {},
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       {0xFF, 0x03, 0, 0, 0, 0, 0xF0, 0x3F},
       RGB(0, 0, 255),
       RGB(255, 0, 0)},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas source(2, 1, c.bpp, c.palette, c.masks);
    ASSERT_NE(source.bitmap(), nullptr);
    std::copy(c.pixel.begin(), c.pixel.end(), source.Row(0));
    Canvas target(2, 1, 24);
    ASSERT_EQ(BitBlt(target.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
    EXPECT_EQ(GetPixel(target.dc(), 0, 0), c.expected);
    EXPECT_EQ(GetPixel(target.dc(), 1, 0), c.expectedSecond);
  }

  // A row longer than the conversion's chunk of pixels: the last chunk stops at the
  // copy's width, and the pixels after it stay.
  Canvas wide(300, 1, 16, {}, {0xF800, 0x07E0, 0x001F}), target(600, 1, 24);
  wide.Paint([](int x, int) { return RGB(x, 255 - x, x / 2); });
  std::fill(target.bits(), target.bits() + target.size(), 0xEE);
  ASSERT_EQ(BitBlt(target.dc(), 0, 0, 300, 1, wide.dc(), 0, 0, SRCCOPY), TRUE);
  for (int x = 0; x < 600; ++x)
    ASSERT_EQ(GetPixel(target.dc(), x, 0), x < 300 ? GetPixel(wide.dc(), x, 0) : RGB(0xEE, 0xEE, 0xEE)) << x;
}

TEST(GdiBitBlt, ConvertsOutOfTwentyFourBits) {
  Canvas source(3, 1, 24);
  const BYTE bytes[] = {0x30, 0x20, 0x10, 0, 0, 255, 255, 255, 255};  // BGR: dark, red, white
  std::copy(std::begin(bytes), std::end(bytes), source.Row(0));

  Canvas deep(3, 1, 32);
  std::fill(deep.bits(), deep.bits() + deep.size(), 0xEE);
  ASSERT_EQ(BitBlt(deep.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  const BYTE expected32[] = {0x30, 0x20, 0x10, 0, 0, 0, 255, 0, 255, 255, 255, 0};
  EXPECT_TRUE(std::equal(std::begin(expected32), std::end(expected32), deep.Row(0)));

  // Wider rows go four pixels a step, the rest one by one; the fourth byte is always 0.
  Canvas wide(11, 2, 24), wide32(13, 2, 32);
  wide.Paint(Unique);
  std::fill(wide32.bits(), wide32.bits() + wide32.size(), 0xEE);
  ASSERT_EQ(BitBlt(wide32.dc(), 1, 0, 11, 2, wide.dc(), 0, 0, SRCCOPY), TRUE);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 11; ++x) {
      EXPECT_EQ(GetPixel(wide32.dc(), x + 1, y), Unique(x, y)) << x << "," << y;
      EXPECT_EQ(wide32.Row(y)[4 * (x + 1) + 3], 0) << x << "," << y;
    }
  EXPECT_EQ(wide32.Row(0)[0], 0xEE);
  EXPECT_EQ(wide32.Row(0)[4 * 12], 0xEE);

  // Into a palette: the nearest entry, the lowest index among equals.
  Canvas indexed(3, 1, 8, {Quad(255, 255, 255), Quad(255, 0, 0), Quad(0, 0, 0), Quad(255, 0, 0)});
  ASSERT_EQ(BitBlt(indexed.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(indexed.Row(0)[0], 2);
  EXPECT_EQ(indexed.Row(0)[1], 1);
  EXPECT_EQ(indexed.Row(0)[2], 0);

  // 5-6-5 keeps the top bits of each channel.
  Canvas sixteen(3, 1, 16, {}, {0xF800, 0x07E0, 0x001F});
  ASSERT_EQ(BitBlt(sixteen.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(GetPixel(sixteen.dc(), 1, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(sixteen.dc(), 2, 0), RGB(255, 255, 255));
}

TEST(GdiBitBlt, PalettisedCopiesKeepColoursNotIndices) {
  Canvas source(2, 1, 8, {Quad(0, 0, 0), Quad(0, 255, 0)});
  source.Row(0)[0] = 1;
  source.Row(0)[1] = 0;
  // Same palette: the indices are copied; another order: the colours are kept.
  Canvas same(2, 1, 8, {Quad(0, 0, 0), Quad(0, 255, 0)});
  Canvas swapped(2, 1, 8, {Quad(0, 255, 0), Quad(0, 0, 0)});
  ASSERT_EQ(BitBlt(same.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  ASSERT_EQ(BitBlt(swapped.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(same.Row(0)[0], 1);
  EXPECT_EQ(swapped.Row(0)[0], 0);
  EXPECT_EQ(swapped.Row(0)[1], 1);
  // A palette that differs only after its first entry is another palette all the same.
  Canvas later(2, 1, 8, {Quad(0, 0, 0), Quad(255, 0, 0), Quad(0, 255, 0)});
  ASSERT_EQ(BitBlt(later.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(later.Row(0)[0], 2);
  EXPECT_EQ(later.Row(0)[1], 0);
}

TEST(GdiBitBlt, OverlappingCopyWithinOneBitmap) {
  struct Case {
    const char* name;
    int bpp, width, height;
    int x, y, cx, cy, x1, y1;
  };
  const Case cases[] = {
      // Down and right by one (odd, so 4-bit pixels change bytes).
      {"24 bits, down and right", 24, 8, 8, 1, 1, 6, 6, 0, 0},
      {"4 bits, down and right", 4, 8, 8, 1, 1, 6, 6, 0, 0},
      // Whole bytes at both ends but an odd width: the last pixel is half a byte.
      {"4 bits, odd width along the row", 4, 8, 2, 2, 0, 5, 2, 0, 0},
      // Wider than one chunk of the pixel-by-pixel copy: the chunks must go right to left.
      {"4 bits, right by one over a long row", 4, 600, 1, 1, 0, 500, 1, 0, 0},
  };
  std::vector<RGBQUAD> palette;
  for (int i = 0; i < 16; ++i) palette.push_back(Quad(static_cast<BYTE>(i * 16), 0, 0));
  auto original = [](int x, int y) { return RGB(((x + 2 * y) % 16) * 16, 0, 0); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(c.width, c.height, c.bpp, c.bpp == 4 ? palette : std::vector<RGBQUAD>{});
    canvas.Paint(original);
    ASSERT_EQ(BitBlt(canvas.dc(), c.x, c.y, c.cx, c.cy, canvas.dc(), c.x1, c.y1, SRCCOPY), TRUE);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        bool moved = x >= c.x && x < c.x + c.cx && y >= c.y && y < c.y + c.cy;
        COLORREF expected = moved ? original(x - c.x + c.x1, y - c.y + c.y1) : original(x, y);
        ASSERT_EQ(GetPixel(canvas.dc(), x, y), expected) << x << "," << y;
      }
  }
}

TEST(GdiBitBlt, RefusedCalls) {
  Canvas source(2, 2, 24), target(2, 2, 24);
  EXPECT_EQ(BitBlt(target.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(target.dc(), 0, 0, 2, 2, source.dc(), 0, 0, 0x00EE0086 /* SRCPAINT */), FALSE);
  HDC empty = CreateCompatibleDC(nullptr);  // only the stock bitmap
  EXPECT_EQ(BitBlt(target.dc(), 0, 0, 2, 2, empty, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(empty, 0, 0, 2, 2, source.dc(), 0, 0, SRCCOPY), FALSE);
  DeleteDC(empty);
}

TEST(GdiPixels, SetPixelOutsideIsIgnored) {
  Canvas canvas(3, 2, 24);
  std::vector<BYTE> before = canvas.Snapshot();
  const POINT outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {INT_MIN, INT_MAX}};
  for (POINT p : outside) EXPECT_EQ(SetPixel(canvas.dc(), p.x, p.y, 0xFFFFFF), CLR_INVALID) << p.x << "," << p.y;
  EXPECT_EQ(canvas.Snapshot(), before);

  // Inside: bytes blue, green, red; the top byte of the colour plays no part.
  EXPECT_EQ(SetPixel(canvas.dc(), 2, 0, 0x7F332211), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(canvas.Row(0)[6], 0x33);
  EXPECT_EQ(canvas.Row(0)[7], 0x22);
  EXPECT_EQ(canvas.Row(0)[8], 0x11);
}

TEST(GdiPixels, SetPixelGivesTheColourTheFormatHolds) {
  Canvas indexed(1, 1, 8, {Quad(0, 0, 0), Quad(250, 0, 0)});
  EXPECT_EQ(SetPixel(indexed.dc(), 0, 0, RGB(255, 10, 0)), RGB(250, 0, 0));
  EXPECT_EQ(indexed.Row(0)[0], 1);
  Canvas sixteen(1, 1, 16, {}, {0xF800, 0x07E0, 0x001F});
  EXPECT_EQ(SetPixel(sixteen.dc(), 0, 0, RGB(4, 255, 255)), RGB(0, 255, 255));
  // 32 bits, B, G, R, X: the unused byte is written 0, as a copy of the format writes it.
  Canvas plain(1, 1, 32);
  plain.Row(0)[3] = 0xAB;
  EXPECT_EQ(SetPixel(plain.dc(), 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(std::vector<BYTE>(plain.Row(0), plain.Row(0) + 4), (std::vector<BYTE>{3, 2, 1, 0}));
  Canvas swapped(1, 1, 32, {}, {0x0000FF, 0x00FF00, 0xFF0000});  // red in the lowest byte
  EXPECT_EQ(SetPixel(swapped.dc(), 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(std::vector<BYTE>(swapped.Row(0), swapped.Row(0) + 4), (std::vector<BYTE>{1, 2, 3, 0}));
}

TEST(GdiPixels, FillRectIsClippedAndKeepsNeighbours) {
  Canvas canvas(4, 3, 24);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  RECT rect{-5, 1, 2, 100};
  EXPECT_NE(FillRect(canvas.dc(), &rect, brush), 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(canvas.dc(), x, y), x < 2 && y >= 1 ? RGB(255, 0, 0) : 0u);

  // 4 bits: a fill that starts and ends inside a byte leaves the other nibbles.
  Canvas four(5, 1, 4, {Quad(0, 0, 0), Quad(255, 0, 0)});
  std::fill(four.bits(), four.bits() + four.size(), 0x00);
  RECT middle{1, 0, 4, 1};
  EXPECT_NE(FillRect(four.dc(), &middle, brush), 0);
  EXPECT_EQ(four.Row(0)[0], 0x01);
  EXPECT_EQ(four.Row(0)[1], 0x11);
  EXPECT_EQ(four.Row(0)[2], 0x00);
  EXPECT_EQ(FillRect(canvas.dc(), nullptr, brush), 0);
  DeleteObject(brush);
  EXPECT_EQ(FillRect(canvas.dc(), &rect, brush), 0);  // a deleted brush
}

TEST(GdiPixels, PatBltFillsBlackOrWhiteClippedToTheBitmap) {
  struct Case {
    const char* what;
    int x, y, w, h;
    DWORD rop;
    RECT filled;  // what must change, clipped
  };
  const Case cases[] = {
      {"inside", 1, 0, 2, 2, BLACKNESS, {1, 0, 3, 2}},
      {"past the edges", -3, 1, 100, 100, WHITENESS, {0, 1, 4, 3}},
      {"a negative size reaches back", 3, 3, -2, -2, BLACKNESS, {1, 1, 3, 3}},
      {"wholly outside", 10, 10, 5, 5, BLACKNESS, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Canvas canvas(4, 3, 24);
    const COLORREF before = RGB(10, 20, 30);
    canvas.Paint([&](int, int) { return before; });
    EXPECT_TRUE(PatBlt(canvas.dc(), c.x, c.y, c.w, c.h, c.rop));
    const COLORREF fill = c.rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const bool in = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
        EXPECT_EQ(GetPixel(canvas.dc(), x, y), in ? fill : before) << x << "," << y;
      }
  }
  // Other operations and a DC without pixels do nothing.
  Canvas canvas(2, 2, 24);
  const std::vector<BYTE> before = canvas.Snapshot();
  EXPECT_FALSE(PatBlt(canvas.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_FALSE(PatBlt(nullptr, 0, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(canvas.Snapshot(), before);
}

}  // namespace
