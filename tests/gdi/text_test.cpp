// Text through DCs as the renderer draws it: the game's fonts, its rectangles and flags,
// white glyphs in transparent mode. (The font engine's own tests cover the glyphs.)
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "afx/cdc.h"
#include "canvas.h"
#include "win32/gdi.h"

namespace {

const char kReady[] = "\xC1\xD8\x20\xBA\xF1";  // "준 비"
const char kTime[] = "12.34\xC3\xCA";          // "12.34초"
const char kGulim[] = "\xB1\xBC\xB8\xB2";      // "굴림"

HFONT GameFont(int height) {
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                     DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, kGulim);
}

struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;  // inclusive
  bool empty() const { return left > right; }
};

// The pixels of a 24-bit canvas that differ from what f says was there.
template <class F>
Box Changed(const Canvas& canvas, F before) {
  Box box;
  for (int y = 0; y < canvas.height(); ++y)
    for (int x = 0; x < canvas.width(); ++x)
      if (GetPixel(canvas.dc(), x, y) != before(x, y)) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

class GdiText : public testing::Test {
 protected:
  void SetUp() override {
    small_ = GameFont(-11);
    large_ = GameFont(-40);
    if (small_ == nullptr || large_ == nullptr) GTEST_SKIP() << "no Korean font installed";
  }
  void TearDown() override {
    DeleteObject(small_);
    DeleteObject(large_);
  }
  HFONT small_ = nullptr, large_ = nullptr;
};

TEST_F(GdiText, ReadyMessageIsCentredInTheField) {
  Canvas canvas(400, 300, 24);  // black
  CDC* dc = CDC::FromHandle(canvas.dc());
  CFont large;
  large.Attach(large_);
  dc->SetTextColor(0xFFFFFF);
  dc->SetBkMode(TRANSPARENT);
  CFont* previous = dc->SelectObject(&large);
  ASSERT_NE(previous, nullptr);
  RECT field{0, 0, 400, 300};
  EXPECT_GT(dc->DrawText(CString(kReady), &field, DT_CENTER | DT_VCENTER | DT_SINGLELINE), 0);
  dc->SelectObject(previous);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_FONT), previous->m_hObject);
  large.Detach();

  Box lit = Changed(canvas, [](int, int) { return 0u; });
  ASSERT_FALSE(lit.empty());
  // Two syllables of a 40-pixel font: well inside the field, centred on its middle.
  EXPECT_GT(lit.left, 120);
  EXPECT_LT(lit.right, 280);
  EXPECT_GT(lit.top, 110);
  EXPECT_LT(lit.bottom, 190);
  EXPECT_NEAR((lit.left + lit.right) / 2.0, 200, 4);
  EXPECT_NEAR((lit.top + lit.bottom) / 2.0, 150, 6);
}

TEST_F(GdiText, TimeEndsAtTheRightOfTheBandAndStaysInIt) {
  Canvas canvas(400, 40, 24);
  auto pattern = [](int x, int y) { return RGB(x % 7 * 9, y * 3, 40); };
  canvas.Paint(pattern);
  SelectObject(canvas.dc(), small_);
  SetTextColor(canvas.dc(), 0xFFFFFF);
  SetBkMode(canvas.dc(), TRANSPARENT);
  RECT band{5, 5, 395, 15};
  EXPECT_GT(DrawTextA(canvas.dc(), kTime, -1, &band, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), 0);
  Box lit = Changed(canvas, pattern);
  ASSERT_FALSE(lit.empty());
  EXPECT_LE(lit.right, 394);
  EXPECT_GE(lit.right, 390);
  EXPECT_GE(lit.left, 5);
  EXPECT_GE(lit.top, 5);
  EXPECT_LE(lit.bottom, 14);
  EXPECT_GT(lit.left, 300);  // seven characters of an 11-pixel font
}

TEST_F(GdiText, TransparentModeTouchesOnlyGlyphs) {
  // The glyph mask: white text on black.
  Canvas mask(120, 40, 24);
  RECT rect{0, 0, 120, 40};
  SelectObject(mask.dc(), small_);
  SetTextColor(mask.dc(), 0xFFFFFF);
  SetBkMode(mask.dc(), TRANSPARENT);
  DrawTextA(mask.dc(), kTime, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  auto pattern = [](int x, int y) { return RGB(x * 2, y * 6, (x + y) % 256); };
  Canvas transparent(120, 40, 24), opaque(120, 40, 24);
  for (Canvas* c : {&transparent, &opaque}) {
    c->Paint(pattern);
    SelectObject(c->dc(), small_);
    SetTextColor(c->dc(), 0xFFFFFF);
    SetBkColor(c->dc(), RGB(0, 0, 255));
  }
  SetBkMode(transparent.dc(), TRANSPARENT);
  EXPECT_EQ(SetBkMode(opaque.dc(), OPAQUE), OPAQUE);  // the default
  DrawTextA(transparent.dc(), kTime, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DrawTextA(opaque.dc(), kTime, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

  int glyphPixels = 0, background = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 120; ++x) {
      bool glyph = GetPixel(mask.dc(), x, y) != 0;
      glyphPixels += glyph;
      if (!glyph) {
        ASSERT_EQ(GetPixel(transparent.dc(), x, y), pattern(x, y)) << x << "," << y;
        background += GetPixel(opaque.dc(), x, y) == RGB(0, 0, 255);
      }
    }
  EXPECT_GT(glyphPixels, 20);
  EXPECT_GT(background, 100);  // opaque mode filled the cell between the glyphs
}

TEST_F(GdiText, TargetsAndRefusals) {
  RECT rect{0, 0, 60, 20};
  Canvas deep(60, 20, 32), indexed(60, 20, 8);
  for (Canvas* c : {&deep, &indexed}) {
    SelectObject(c->dc(), small_);
    SetTextColor(c->dc(), 0xFFFFFF);
  }
  EXPECT_GT(DrawTextA(deep.dc(), "12", 2, &rect, DT_SINGLELINE), 0);
  EXPECT_FALSE(Changed(deep, [](int, int) { return 0u; }).empty());
  EXPECT_EQ(DrawTextA(indexed.dc(), "12", 2, &rect, DT_SINGLELINE), 0);  // no glyphs into a palette
  EXPECT_EQ(DrawTextA(deep.dc(), nullptr, 2, &rect, 0), 0);
  EXPECT_EQ(DrawTextA(deep.dc(), "12", 2, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(deep.dc(), "12", -2, &rect, 0), 0);
  std::vector<BYTE> before = deep.Snapshot();
  EXPECT_EQ(DrawTextA(deep.dc(), "12", 2, &rect, DT_CALCRECT), 0);  // measuring is not offered
  EXPECT_EQ(deep.Snapshot(), before);

  // A font selected into a DC is not deleted under it.
  EXPECT_EQ(DeleteObject(small_), FALSE);
}

TEST(GdiFonts, CreateFontAFailsCleanly) {
  EXPECT_EQ(CreateFontA(100000, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, 0, 0, 0, 0, kGulim), nullptr);
}

}  // namespace
