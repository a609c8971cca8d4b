// CDibSurface: creation and its bytes, row addressing, the nearest palette entry, the
// opaque copies and their guards, release. Built for Windows too, against the system's GDI.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/dib_surface.h"

namespace {

// Checks CDibSurface through its public fields and calls: what a surface holds after creation,
// failure and release, how its rows lie in memory, and which palette index or copied pixel comes
// out. Most of the checks rest on rows being stored bottom-up and padded to 4 bytes. The helper
// here writes a full 256-entry colour table through the surface's own DC, so the surface must have
// been created first; entries not given become black.
void SetPalette(CDibSurface& s, std::vector<RGBQUAD> entries) {
  entries.resize(256, RGBQUAD{0, 0, 0, 0});
  ASSERT_EQ(SetDIBColorTable(s.m_dc.m_hDC, 0, 256, entries.data()), 256u);
}

// Size of the whole pixel buffer, row padding included: 400 x 300 at 24 bits gives 1200 * 300 =
// 360000.
size_t Bytes24(const CDibSurface& s) { return static_cast<size_t>(CDibSurface::Stride(s.m_cx, s.m_nFormat)) * s.m_cy; }

TEST(DibSurface, NewSurfaceIsRefusedEverywhere) {
  CDibSurface fresh, valid;
  ASSERT_TRUE(valid.Create(4, 4, FORMAT_24BPP, 0));
  EXPECT_EQ(fresh.m_dc.m_hDC, nullptr);
  EXPECT_EQ(fresh.m_hBitmap, nullptr);
  EXPECT_FALSE(fresh.m_bValid);
  EXPECT_EQ(fresh.m_nFormat, FORMAT_NONE);
  EXPECT_EQ(fresh.GetScanLine(0), nullptr);
  // A marker value: a refused search must leave the caller's index alone.
  int index = 77;
  EXPECT_FALSE(fresh.FindNearestIndex(0, &index));
  EXPECT_EQ(index, 77);
  EXPECT_EQ(fresh.BlitIfValid(&valid, 0, 0, 0, 0, 4, 4), FALSE);
  EXPECT_EQ(valid.BlitIfValid(&fresh, 0, 0, 0, 0, 4, 4), FALSE);
  EXPECT_EQ(fresh.BlitAllIfValid(&valid, 0, 0), FALSE);
  EXPECT_EQ(valid.BlitAllIfValid(&fresh, 0, 0), FALSE);
  EXPECT_EQ(valid.Blit(&fresh.m_dc, 0, 0, 0, 0, 4, 4), FALSE);  // no DC to copy to
  EXPECT_EQ(fresh.Blit(&valid.m_dc, 0, 0, 0, 0, 4, 4), FALSE);  // no DC to copy from
  EXPECT_EQ(fresh.Release(), FALSE);
}

TEST(DibSurface, CreateFillsEveryPixel) {
  struct Case {
    const char* name;
    COLORREF fill;
    BYTE blue, green, red;
  };
  // Red shows up swapped channels, which black and white cannot: a COLORREF has red in its low
  // byte, while the pixels in memory start with blue.
  const Case cases[] = {
      {"black", 0x000000, 0, 0, 0}, {"white", 0xFFFFFF, 255, 255, 255}, {"red", RGB(255, 0, 0), 0, 0, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDibSurface s;
    ASSERT_EQ(s.Create(400, 300, FORMAT_24BPP, c.fill), TRUE);
    EXPECT_TRUE(s.m_bValid);
    EXPECT_EQ(s.m_nFormat, FORMAT_24BPP);
    EXPECT_EQ(s.m_cx, 400);
    EXPECT_EQ(s.m_cy, 300);
    EXPECT_EQ(s.GetScanLine(299), s.m_pBits);
    // Row 0 is the top of the picture and the last in memory: 299 rows * 1200 bytes = 358800.
    EXPECT_EQ(s.GetScanLine(0), s.m_pBits + 358800);
    EXPECT_EQ(s.GetScanLine(300), nullptr);
    EXPECT_EQ(s.GetScanLine(-1), nullptr);
    size_t wrong = 0;
    // Stepping by 3 through the whole buffer stays on pixel starts because a 1200-byte row has no
    // padding; at a width such as 5 the channels would drift after the first row.
    for (size_t i = 0; i < Bytes24(s); i += 3)
      wrong += s.m_pBits[i] != c.blue || s.m_pBits[i + 1] != c.green || s.m_pBits[i + 2] != c.red;
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(DibSurface, RowLengthsAgreeWithThePlatform) {
  struct Case {
    int width, format, stride;
  };
  // Rows round up to 4 bytes: 5 pixels take 15 bytes at 24 bits and become 16, or 20 bits at 4
  // bits a pixel and become 4 bytes.
  const Case cases[] = {{5, FORMAT_24BPP, 16}, {5, FORMAT_8BPP, 8},       {5, FORMAT_4BPP, 4},
                        {4, FORMAT_24BPP, 12}, {400, FORMAT_24BPP, 1200}, {1, FORMAT_4BPP, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " pixels, format " << c.format);
    EXPECT_EQ(CDibSurface::Stride(c.width, c.format), c.stride);
    CDibSurface s;
    ASSERT_TRUE(s.Create(c.width, 3, c.format, 0));
    EXPECT_EQ(s.GetScanLine(1) - s.GetScanLine(2), c.stride);
    BITMAP info;
    ASSERT_NE(GetObjectA(s.m_hBitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidthBytes, c.stride);
  }
  // Half a byte a pixel cannot be held as a whole number, so a 4-bit stride cannot come from
  // multiplying by this entry.
  EXPECT_EQ(CDibSurface::s_nBytesPerPixel[FORMAT_4BPP], 0);
  EXPECT_EQ(CDibSurface::Stride(5, FORMAT_NONE), 0);
}

TEST(DibSurface, FailedCreateLeavesNothing) {
  CDibSurface s;
  EXPECT_EQ(s.Create(4, 4, FORMAT_NONE, 0), FALSE);
  EXPECT_FALSE(s.m_bValid);
  EXPECT_EQ(s.m_dc.m_hDC, nullptr);
  EXPECT_EQ(s.m_nFormat, FORMAT_NONE);
  EXPECT_EQ(s.m_cx, 0);

  // A surface that held a bitmap loses it to the failed call, and is refused afterwards.
  ASSERT_TRUE(s.Create(8, 8, FORMAT_24BPP, 0));
  // Kept because the member is cleared by the failing call, and the old handle is needed to ask
  // whether the bitmap was really freed.
  HBITMAP old = s.m_hBitmap;
  // The first failing call already empties the surface; the later ones show that an empty surface
  // is refused in the same way.
  for (int format : {int{FORMAT_NONE}, -1, 7}) EXPECT_EQ(s.Create(8, 8, format, 0), FALSE) << format;
  EXPECT_EQ(s.Create(0, 8, FORMAT_24BPP, 0), FALSE);
  EXPECT_EQ(s.Create(-8, 8, FORMAT_24BPP, 0), FALSE);
  EXPECT_EQ(GetObjectType(old), 0u);
  EXPECT_EQ(s.m_hBitmap, nullptr);
  EXPECT_EQ(s.m_dc.m_hDC, nullptr);
  EXPECT_EQ(s.GetScanLine(0), nullptr);
}

TEST(DibSurface, ReleaseFreesAndInvalidates) {
  CDibSurface s;
  ASSERT_TRUE(s.Create(4, 4, FORMAT_8BPP, 0));
  // Both handles are copied before Release so that GetObjectType can be asked about them
  // afterwards; it answers 0 for a handle that is no longer an object.
  HBITMAP bitmap = s.m_hBitmap;
  HDC dc = s.m_dc.m_hDC;
  EXPECT_EQ(s.Release(), TRUE);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(dc), 0u);
  EXPECT_FALSE(s.m_bValid);
  EXPECT_EQ(s.m_pBits, nullptr);
  EXPECT_EQ(s.GetScanLine(0), nullptr);
  int index;
  EXPECT_FALSE(s.FindNearestIndex(0, &index));
  EXPECT_EQ(s.m_nFormat, FORMAT_8BPP);  // format and size stay as they were
  EXPECT_EQ(s.m_cx, 4);
  EXPECT_EQ(s.Release(), FALSE);
}

TEST(DibSurface, FindNearestIndex) {
  CDibSurface deep, s;
  ASSERT_TRUE(deep.Create(2, 2, FORMAT_24BPP, 0));
  int index = 5;
  EXPECT_FALSE(deep.FindNearestIndex(0, &index));
  EXPECT_EQ(index, 5);

  ASSERT_TRUE(s.Create(2, 2, FORMAT_8BPP, 0));
  std::vector<RGBQUAD> palette(8, RGBQUAD{40, 40, 40, 0});
  palette[3] = palette[7] = RGBQUAD{30, 20, 10, 0};  // RGB(10, 20, 30) at 3 and 7 only
  palette[5] = RGBQUAD{0, 0, 200, 0};
  SetPalette(s, palette);
  struct Case {
    COLORREF color;
    int expected;
  };
  // RGB(190, 10, 0) is 10 away from entry 5 in red and in green, while the grey entries are 150
  // away in red alone. RGB(40, 40, 41) is equally near to entries 0, 1, 2, 4 and 6, so the lowest
  // wins.
  const Case cases[] = {
      {RGB(10, 20, 30), 3},               // exact at 3 and 7: the lower
      {0xFF000000 | RGB(10, 20, 30), 3},  // the top byte plays no part
      {RGB(190, 10, 0), 5},               // nearest, not exact
      {RGB(0, 0, 0), 8},                  // the entries past the eighth are black
      {RGB(40, 40, 41), 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(s.FindNearestIndex(c.color, &index));
    EXPECT_EQ(index, c.expected) << std::hex << c.color;
  }
}

TEST(DibSurface, OpaqueCopies) {
  CDibSurface source, target;
  ASSERT_TRUE(source.Create(3, 2, FORMAT_24BPP, RGB(9, 9, 9)));
  // Marks the bottom right corner, so a flipped copy, or one cut a row or column short, shows.
  source.m_dc.SetPixel(2, 1, RGB(200, 0, 0));
  ASSERT_TRUE(target.Create(6, 5, FORMAT_24BPP, 0));

  // BlitAll: exactly the whole source, from (0, 0).
  EXPECT_EQ(source.BlitAll(&target.m_dc, 2, 1), TRUE);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      // The 3 x 2 source placed at (2, 1) covers x 2 to 4 and y 1 to 2, and its marked pixel (2,
      // 1) lands on (4, 2).
      COLORREF expected = x >= 2 && x < 5 && y >= 1 && y < 3 ? RGB(9, 9, 9) : 0;
      if (x == 4 && y == 2) expected = RGB(200, 0, 0);
      ASSERT_EQ(target.m_dc.GetPixel(x, y), expected) << x << "," << y;
    }
  // Blit: destination origin, then source origin, then size.
  EXPECT_EQ(source.BlitIfValid(&target, 0, 4, 2, 1, 1, 1), TRUE);
  EXPECT_EQ(target.m_dc.GetPixel(0, 4), RGB(200, 0, 0));
  // At (5, 4) just the source's pixel (0, 0) falls inside the 6 x 5 target.
  EXPECT_EQ(source.BlitAllIfValid(&target, 5, 4), TRUE);  // clipped by the platform
  EXPECT_EQ(target.m_dc.GetPixel(5, 4), RGB(9, 9, 9));

  CDC noDc;
  EXPECT_EQ(source.Blit(&noDc, 0, 0, 0, 0, 1, 1), FALSE);
  EXPECT_EQ(source.Blit(nullptr, 0, 0, 0, 0, 1, 1), FALSE);
  EXPECT_EQ(source.BlitIfValid(nullptr, 0, 0, 0, 0, 1, 1), FALSE);
}

}  // namespace
