// CDibSurface::LoadBitmap: bitmaps of every depth from a module of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "../gdi/dib_builder.h"
#include "gfx/dib_surface.h"
#include "win32/resources.h"

namespace {

using testdib::Dib;

// Builds four bitmaps in memory, packs them into one resource module registered for the whole
// suite, and loads them by id through CDibSurface::LoadBitmap. SetUp stops a test when
// registration gave no module, then points the shared CDibSurface::s_hInstance at it, so it must
// run before a load. The loaded surface is then judged by its fields, its rows, its palette or
// what it copies to another surface.
class DibSurfaceLoad : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static because the module goes on using these bytes after set-up returns.
    static const testdib::ResFile res = [] {
      Dib strip;  // 400 x 16 at 24 bits: pixel (x, y) holds blue x % 256, green y, red 7
      strip.width = 400;
      strip.height = 16;
      // Bottom row first, as a DIB of positive height is stored; 400 * 3 = 1200 bytes divide by 4,
      // so no row needs padding.
      for (int row = 15; row >= 0; --row)
        for (int x = 0; x < 400; ++x) strip.pixels.insert(strip.pixels.end(), {BYTE(x % 256), BYTE(row), 7});
      Dib sixteen;
      sixteen.width = 2;
      sixteen.bpp = 16;
      // Little-endian 5-5-5 words: 0x7C00 is full red, 0x001F full blue.
      sixteen.pixels = {0x00, 0x7C, 0x1F, 0x00};  // red, blue
      Dib deep;
      deep.width = 2;
      deep.bpp = 32;
      deep.pixels = {0, 255, 0, 0, 9, 8, 7, 0};  // green, (7, 8, 9)
      Dib eight;
      eight.width = 4;
      eight.bpp = 8;
      eight.colorsUsed = 3;
      eight.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}};
      eight.pixels = {0, 1, 2, 1};
      testdib::ResFile r;
      r.Bitmap(129, strip.Build()).Bitmap(140, sixteen.Build()).Bitmap(141, deep.Build()).Bitmap(142, eight.Build());
      return r;
    }();
    module_ = Win32RegisterModule(res.bytes().data(), static_cast<DWORD>(res.bytes().size()));
  }
  void SetUp() override {
    ASSERT_NE(module_, nullptr);
    CDibSurface::s_hInstance = module_;
  }
  static HMODULE module_;
};
HMODULE DibSurfaceLoad::module_ = nullptr;

TEST_F(DibSurfaceLoad, TwentyFourBitStrip) {
  CDibSurface s;
  ASSERT_EQ(s.LoadBitmap(129), TRUE);
  EXPECT_TRUE(s.m_bValid);
  EXPECT_EQ(s.m_nFormat, FORMAT_24BPP);
  EXPECT_EQ(s.m_cx, 400);
  EXPECT_EQ(s.m_cy, 16);
  EXPECT_EQ(s.GetScanLine(0) - s.GetScanLine(1), 1200);
  const BYTE* row = s.GetScanLine(3);
  // Pixel 300 starts at byte 900 and holds blue 300 - 256 = 44.
  EXPECT_EQ(row[3 * 300], 300 % 256);
  EXPECT_EQ(row[3 * 300 + 1], 3);
  EXPECT_EQ(row[3 * 300 + 2], 7);
}

TEST_F(DibSurfaceLoad, DeeperBitmapsHaveNoRowsButStillCopy) {
  struct Case {
    UINT id;
    COLORREF left, right;
  };
  for (const Case& c : {Case{140, RGB(255, 0, 0), RGB(0, 0, 255)}, Case{141, RGB(0, 255, 0), RGB(7, 8, 9)}}) {
    SCOPED_TRACE(c.id);
    CDibSurface s, target;
    ASSERT_EQ(s.LoadBitmap(c.id), TRUE);
    EXPECT_EQ(s.m_nFormat, FORMAT_NONE);
    EXPECT_NE(s.m_pBits, nullptr);
    EXPECT_EQ(s.m_cx, 2);
    EXPECT_EQ(s.GetScanLine(0), nullptr);
    EXPECT_EQ(s.GetScanLine(-1), nullptr);
    // One pixel wider than the source, so column 0 must keep its fill when the copy starts at x =
    // 1.
    ASSERT_TRUE(target.Create(3, 1, FORMAT_24BPP, RGB(1, 1, 1)));
    EXPECT_EQ(s.BlitAll(&target.m_dc, 1, 0), TRUE);
    EXPECT_EQ(target.m_dc.GetPixel(0, 0), RGB(1, 1, 1));
    EXPECT_EQ(target.m_dc.GetPixel(1, 0), c.left);
    EXPECT_EQ(target.m_dc.GetPixel(2, 0), c.right);
  }
}

TEST_F(DibSurfaceLoad, PalettisedBitmapAndMissingOne) {
  CDibSurface s;
  ASSERT_EQ(s.LoadBitmap(142), TRUE);
  EXPECT_EQ(s.m_nFormat, FORMAT_8BPP);
  int index = -1;
  EXPECT_TRUE(s.FindNearestIndex(RGB(250, 0, 0), &index));
  EXPECT_EQ(index, 1);

  // The surface still holds bitmap 142 here, and the failed load must drop it.
  EXPECT_EQ(s.LoadBitmap(999), FALSE);
  EXPECT_FALSE(s.m_bValid);
  EXPECT_EQ(s.m_dc.m_hDC, nullptr);
  EXPECT_EQ(s.m_hBitmap, nullptr);
}

}  // namespace
