// The packed-DIB parser behind LoadImageA: the forms it reads, and corrupt, lying and
// truncated bytes, which give NULL without a read out of bounds (run under ASan: each
// input sits in a heap block of exactly its size).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "canvas.h"
#include "dib_builder.h"
#include "win32/gdi.h"
#include "win32/resources.h"

namespace {

using testdib::Bytes;
using testdib::Dib;
using testdib::Poke32;
using testdib::Put16;
using testdib::Put32;

// What a parsed bitmap shows through a DC.
struct Shown {
  int width, height, bpp;
  std::vector<COLORREF> topRow;  // GetPixel of the top row, left to right
  std::vector<COLORREF> bottomRow;
};

Shown Show(HBITMAP bitmap) {
  Shown shown{};
  BITMAP info;
  if (GetObjectA(bitmap, sizeof info, &info) == 0) return shown;
  shown.width = info.bmWidth;
  shown.height = info.bmHeight;
  shown.bpp = info.bmBitsPixel;
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  for (int x = 0; x < info.bmWidth; ++x) {
    shown.topRow.push_back(GetPixel(dc, x, 0));
    shown.bottomRow.push_back(GetPixel(dc, x, info.bmHeight - 1));
  }
  DeleteDC(dc);
  return shown;
}

Bytes CoreHeader8() {  // BITMAPCOREHEADER, 8 bits, RGBTRIPLE colours
  Bytes b;
  Put32(b, 12);
  Put16(b, 2);
  Put16(b, 1);
  Put16(b, 1);
  Put16(b, 8);
  for (int i = 0; i < 256; ++i) {
    b.push_back(static_cast<BYTE>(i));  // blue
    b.push_back(0);
    b.push_back(static_cast<BYTE>(255 - i));  // red
  }
  b.insert(b.end(), {0, 255, 0, 0});
  return b;
}

Bytes V5Header565() {  // BITMAPV5HEADER with the masks inside it
  Bytes b;
  Put32(b, 124);
  Put32(b, 2);
  Put32(b, 1);
  Put16(b, 1);
  Put16(b, 16);
  Put32(b, BI_BITFIELDS);
  b.resize(40, 0);
  Put32(b, 0xF800);
  Put32(b, 0x07E0);
  Put32(b, 0x001F);
  b.resize(124, 0);
  b.insert(b.end(), {0x00, 0xF8, 0x1F, 0x00});
  return b;
}

struct Valid {
  std::string name;
  Bytes bytes;
  Shown expected;
};

std::vector<Valid> ValidCases() {
  std::vector<Valid> cases;
  Dib bottomUp;
  bottomUp.width = 2;
  bottomUp.height = 2;
  bottomUp.pixels = {0xFF, 0, 0,    0, 0xFF, 0, 0, 0, /* bottom row: blue, green */
                     0,    0, 0xFF, 1, 2,    3, 0, 0 /* top row: red, (3, 2, 1) */};
  cases.push_back({"24 bits, bottom-up",
                   bottomUp.Build(),
                   {2, 2, 24, {RGB(255, 0, 0), RGB(3, 2, 1)}, {RGB(0, 0, 255), RGB(0, 255, 0)}}});
  Dib topDown = bottomUp;
  topDown.height = -2;
  cases.push_back({"24 bits, top-down, stored bottom-up",
                   topDown.Build(),
                   {2, 2, 24, {RGB(0, 0, 255), RGB(0, 255, 0)}, {RGB(255, 0, 0), RGB(3, 2, 1)}}});
  Dib eight;
  eight.width = 3;
  eight.bpp = 8;
  eight.colorsUsed = 2;
  eight.palette = {Quad(9, 8, 7), Quad(1, 2, 3, 0x55)};
  eight.pixels = {1, 0, 1, 0};
  cases.push_back({"8 bits, two colours used",
                   eight.Build(),
                   {3, 1, 8, {RGB(1, 2, 3), RGB(9, 8, 7), RGB(1, 2, 3)}, {RGB(1, 2, 3), RGB(9, 8, 7), RGB(1, 2, 3)}}});
  Dib four;
  four.width = 3;
  four.bpp = 4;
  for (int i = 0; i < 16; ++i) four.palette.push_back(Quad(static_cast<BYTE>(i), 0, 0));
  four.pixels = {0x5A, 0xF0, 0, 0};
  cases.push_back({"4 bits", four.Build(), {3, 1, 4, {RGB(5, 0, 0), RGB(10, 0, 0), RGB(15, 0, 0)}, {}}});
  Dib sixteen;
  sixteen.width = 2;
  sixteen.bpp = 16;
  sixteen.pixels = {0x00, 0x7C, 0x1F, 0x00};
  cases.push_back({"16 bits 5-5-5", sixteen.Build(), {2, 1, 16, {RGB(255, 0, 0), RGB(0, 0, 255)}, {}}});
  Dib masked = sixteen;
  masked.compression = BI_BITFIELDS;
  masked.masks = {0xF800, 0x07E0, 0x001F};
  masked.pixels = {0xE0, 0x07, 0x00, 0xF8};
  cases.push_back({"16 bits 5-6-5 masks", masked.Build(), {2, 1, 16, {RGB(0, 255, 0), RGB(255, 0, 0)}, {}}});
  Dib deep;
  deep.width = 1;
  deep.bpp = 32;
  deep.pixels = {0x33, 0x22, 0x11, 0xFF};
  cases.push_back({"32 bits", deep.Build(), {1, 1, 32, {RGB(0x11, 0x22, 0x33)}, {}}});
  Dib withTable = bottomUp;
  withTable.colorsUsed = 3;  // an optional table at 24 bits: skipped
  withTable.palette = {Quad(1, 1, 1), Quad(2, 2, 2), Quad(3, 3, 3)};
  cases.push_back({"24 bits after an optional table", withTable.Build(), cases[0].expected});
  cases.push_back({"core header", CoreHeader8(), {2, 1, 8, {RGB(255, 0, 0), RGB(0, 0, 255)}, {}}});
  cases.push_back({"V5 header with masks", V5Header565(), {2, 1, 16, {RGB(255, 0, 0), RGB(0, 0, 255)}, {}}});
  for (Valid& c : cases)
    if (c.expected.bottomRow.empty()) c.expected.bottomRow = c.expected.topRow;
  return cases;
}

HBITMAP Parse(const Bytes& bytes) {
  // A copy of exactly the given size, so ASan sees a read past it.
  auto* exact = new BYTE[bytes.empty() ? 1 : bytes.size()];
  std::copy(bytes.begin(), bytes.end(), exact);
  HBITMAP bitmap = Win32CreateBitmapFromPackedDib(exact, static_cast<DWORD>(bytes.size()));
  delete[] exact;
  return bitmap;
}

TEST(GdiPackedDib, ReadsEachForm) {
  for (const Valid& c : ValidCases()) {
    SCOPED_TRACE(c.name);
    HBITMAP bitmap = Parse(c.bytes);
    ASSERT_NE(bitmap, nullptr);
    Shown shown = Show(bitmap);
    EXPECT_EQ(shown.width, c.expected.width);
    EXPECT_EQ(shown.height, c.expected.height);
    EXPECT_EQ(shown.bpp, c.expected.bpp);
    EXPECT_EQ(shown.topRow, c.expected.topRow);
    EXPECT_EQ(shown.bottomRow, c.expected.bottomRow);
    EXPECT_EQ(DeleteObject(bitmap), TRUE);
  }
}

TEST(GdiPackedDib, KeepsThePaletteAsStored) {
  HBITMAP bitmap = Parse(ValidCases()[2].bytes);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  RGBQUAD table[256];
  ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
  EXPECT_EQ(table[1].rgbReserved, 0x55);
  EXPECT_EQ(table[2].rgbRed | table[2].rgbGreen | table[2].rgbBlue | table[2].rgbReserved, 0);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST(GdiPackedDib, EveryTruncationIsRefused) {
  for (const Valid& c : ValidCases()) {
    SCOPED_TRACE(c.name);
    for (size_t n = 0; n < c.bytes.size(); ++n) {
      HBITMAP bitmap = Parse(Bytes(c.bytes.begin(), c.bytes.begin() + static_cast<long>(n)));
      ASSERT_EQ(bitmap, nullptr) << "length " << n << " of " << c.bytes.size();
    }
  }
}

TEST(GdiPackedDib, CorruptHeadersAreRefused) {
  const Bytes good = ValidCases()[0].bytes;  // 2 x 2 at 24 bits
  auto with = [&](size_t at, uint32_t value, int width = 4) {
    Bytes b = good;
    if (width == 2) {
      b[at] = static_cast<BYTE>(value);
      b[at + 1] = static_cast<BYTE>(value >> 8);
    } else {
      Poke32(b, at, value);
    }
    return b;
  };
  auto dib = [](int width, int height, int bpp, uint32_t compression, std::vector<uint32_t> masks = {},
                uint32_t colorsUsed = 0, size_t pixelBytes = 64) {
    Dib d;
    d.width = width;
    d.height = height;
    d.bpp = bpp;
    d.compression = compression;
    d.masks = masks;
    d.colorsUsed = colorsUsed;
    d.pixels.assign(pixelBytes, 0);
    return d.Build();
  };
  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"header size 0", with(0, 0)},
      {"header size 39", with(0, 39)},
      {"header size 41", with(0, 41)},
      {"OS/2 2.x header size 64", with(0, 64)},
      {"header size past the end", with(0, static_cast<uint32_t>(good.size()) + 1)},
      {"header size 4 GB", with(0, UINT32_MAX)},
      {"zero width", with(4, 0)},
      {"negative width", with(4, static_cast<uint32_t>(-2))},
      {"zero height", with(8, 0)},
      {"height INT_MIN", with(8, 0x80000000u)},
      {"no planes", with(12, 0, 2)},
      {"two planes", with(12, 2, 2)},
      {"0 bits", with(14, 0, 2)},
      {"1 bit", with(14, 1, 2)},
      {"2 bits", with(14, 2, 2)},
      {"7 bits", with(14, 7, 2)},
      {"48 bits", with(14, 48, 2)},
      {"65535 bits", with(14, 0xFFFF, 2)},
      {"run-length 8", dib(2, 2, 8, 1)},
      {"run-length 4", dib(2, 2, 4, 2)},
      {"JPEG", dib(2, 2, 24, 4)},
      {"PNG", dib(2, 2, 24, 5)},
      {"alpha bitfields", dib(2, 2, 32, 6, {0xFF0000, 0xFF00, 0xFF, 0xFF000000})},
      {"bitfields at 24 bits", dib(2, 2, 24, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF})},
      {"bitfields at 8 bits", dib(2, 2, 8, BI_BITFIELDS, {0xE0, 0x1C, 0x03})},
      {"overlapping masks", dib(2, 2, 16, BI_BITFIELDS, {0xFC00, 0x07E0, 0x001F})},
      {"masks cut short",
       [&] {
         Bytes b = dib(2, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F});
         return Bytes(b.begin(), b.begin() + 40 + 8);
       }()},
      {"257 colours at 8 bits", dib(2, 2, 8, BI_RGB, {}, 257, 2048)},
      {"17 colours at 4 bits", dib(2, 2, 4, BI_RGB, {}, 17, 2048)},
      {"a colour table of 4 G entries", dib(2, 2, 24, BI_RGB, {}, UINT32_MAX)},
      {"300 MB of pixels", dib(10000, 10000, 24, BI_RGB)},
      {"huge top-down", dib(1, -0x7FFFFFFF, 8, BI_RGB)},
      {"width times depth overflows", dib(0x7FFFFFFF, 1, 32, BI_RGB)},
      {"pixels one byte short", Bytes(good.begin(), good.end() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Parse(c.bytes), nullptr);
  }
  EXPECT_EQ(Win32CreateBitmapFromPackedDib(nullptr, 100), nullptr);
}

// LoadImageA end to end: a .res of the test's own, walked by the resource calls.
TEST(GdiLoadImage, FindsBitmapResources) {
  static const testdib::ResFile res = [] {
    testdib::ResFile r;
    r.Bitmap(129, ValidCases()[0].bytes).Bitmap(130, Bytes{1, 2, 3});
    return r;
  }();
  HMODULE module = Win32RegisterModule(res.bytes().data(), static_cast<DWORD>(res.bytes().size()));
  ASSERT_NE(module, nullptr);
  const UINT flags = LR_CREATEDIBSECTION | LR_DEFAULTSIZE;

  auto bitmap = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(129), IMAGE_BITMAP, 0, 0, flags));
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(Show(bitmap).topRow, ValidCases()[0].expected.topRow);
  DeleteObject(bitmap);
  bitmap = static_cast<HBITMAP>(LoadImageA(module, MAKEINTRESOURCE(129), IMAGE_BITMAP, 2, 2, flags));
  EXPECT_NE(bitmap, nullptr);
  DeleteObject(bitmap);

  EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(130), IMAGE_BITMAP, 0, 0, flags), nullptr);  // corrupt
  EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(131), IMAGE_BITMAP, 0, 0, flags), nullptr);  // missing
  EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(129), IMAGE_ICON, 0, 0, flags), nullptr);
  EXPECT_EQ(LoadImageA(module, MAKEINTRESOURCE(129), IMAGE_BITMAP, 4, 4, flags), nullptr);  // no scaling
  EXPECT_EQ(LoadImageA(module, "ship.bmp", IMAGE_BITMAP, 0, 0, flags | LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(LoadImageA(nullptr, MAKEINTRESOURCE(129), IMAGE_BITMAP, 0, 0, flags), nullptr);
}

}  // namespace
