// Which face a request gets, and how big it comes out.
#include <climits>
#include <cstdio>
#include <string>

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "canvas.h"
#include "game_fonts.h"
#include "win32/gdi.h"

namespace {

using namespace fonttest;

// The code points of every Korean character the game draws.
constexpr char32_t kGameHangul[] = {U'준', U'비', U'께', U'임', U'오', U'버', U'초', U'총', U'알'};

// The file of a family fontconfig lists, or "" when it lists none.
std::string FontconfigFile(const char* family) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::string file;
  FcChar8* name = nullptr;
  if (set && set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &name) == FcResultMatch)
    file = reinterpret_cast<const char*>(name);
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return file;
}

TEST(FontFace, GameRequestGetsAKoreanFaceWithEveryGlyphTheGameDraws) {
  for (w32font::Font* font : {SmallFont(), LargeFont()}) {
    ASSERT_NE(font, nullptr);
    w32font::FontInfo info{};
    ASSERT_TRUE(w32font::GetFontInfo(font, &info));
    std::printf("font: %s (face %d), family \"%s\", em %d, ascent %d, descent %d\n", info.file, info.faceIndex,
                info.family, info.emPixels, info.ascent, info.descent);
    for (char32_t cp : kGameHangul) EXPECT_TRUE(w32font::HasGlyph(font, cp)) << std::hex << unsigned(cp);
    // Baekmuk Gulim stands in for Gulim; fontconfig alone would give Baekmuk Dotum. By its
    // file: the family's name comes in the locale's language ("백묵 굴림" in Korean).
    const std::string gulim = FontconfigFile("Baekmuk Gulim");
    if (!gulim.empty()) {
      EXPECT_EQ(info.file, gulim) << info.family;
    }
  }
}

TEST(FontFace, NamedFaceWithoutHangulGivesWayToAKoreanFace) {
  const char* names[] = {"DejaVu Sans", "No Such Face", ""};
  for (const char* name : names) {
    w32font::FontRequest request{-16, FW_NORMAL, false, HANGUL_CHARSET, 0, name};
    FontPtr font(w32font::CreateFont(request));
    ASSERT_NE(font, nullptr) << name;
    EXPECT_TRUE(w32font::HasGlyph(font.get(), U'준')) << name;
  }
}

TEST(FontFace, WesternCharsetFindsAFaceForLatinText) {
  w32font::FontRequest request{-12, FW_BOLD, true, ANSI_CHARSET, FF_SWISS, "No Such Face"};
  FontPtr font(w32font::CreateFont(request));
  ASSERT_NE(font, nullptr);
  EXPECT_TRUE(w32font::HasGlyph(font.get(), U'A'));
  EXPECT_TRUE(w32font::HasGlyph(font.get(), U'\u00E9'));
}

TEST(FontFace, HeightsScaleAsWindowsNamesThem) {
  struct Case {
    int height;
    int em;    // expected em, or 0 when only the cell height is fixed
    int cell;  // expected ascent + descent, or 0 when only the em is fixed
  };
  const Case cases[] = {{-11, 11, 0}, {-40, 40, 0}, {0, 12, 0},
                        {20, 0, 20},  {1, 0, 1},    {-w32font::kMaxPixelHeight, w32font::kMaxPixelHeight, 0}};
  for (const Case& c : cases) {
    w32font::FontRequest request{c.height, FW_NORMAL, false, HANGUL_CHARSET, 0x31, kGulim};
    FontPtr font(w32font::CreateFont(request));
    ASSERT_NE(font, nullptr) << c.height;
    w32font::FontInfo info{};
    ASSERT_TRUE(w32font::GetFontInfo(font.get(), &info));
    if (c.em) {
      EXPECT_EQ(info.emPixels, c.em) << c.height;
      EXPECT_GE(info.ascent + info.descent, c.em) << "a line is at least an em: " << c.height;
    }
    if (c.cell) {
      EXPECT_EQ(info.ascent + info.descent, c.cell) << c.height;
    }
    EXPECT_EQ(w32font::MeasureText(font.get(), "", -1).cy, info.ascent + info.descent);
  }
  for (int height : {w32font::kMaxPixelHeight + 1, -w32font::kMaxPixelHeight - 1, INT_MIN, INT_MAX}) {
    w32font::FontRequest request{height, FW_NORMAL, false, HANGUL_CHARSET, 0x31, kGulim};
    EXPECT_EQ(w32font::CreateFont(request), nullptr) << height;
  }
}

TEST(FontFace, LineBoxHoldsTheGlyphsOfTheGameTexts) {
  // A text clipped to its line box (the HUD band is even a row lower) must not lose the
  // tops or bottoms of its letters.
  struct Case {
    w32font::Font* font;
    const char* text;
  };
  const Case cases[] = {{SmallFont(), kTime}, {SmallFont(), kCount}, {LargeFont(), kReady}, {LargeFont(), kGameOver}};
  for (const Case& c : cases) {
    Canvas canvas(400, 120);
    RECT rect{10, 30, 390, 31};  // one row tall: the text hangs below, unclipped
    int lineHeight = w32font::DrawText(c.font, canvas.target(), c.text, -1, rect, DT_NOCLIP, 0xFFFFFF, false, 0);
    ASSERT_GT(lineHeight, 0);
    Changes lit = canvas.DiffFrom(Canvas(400, 120));
    ASSERT_GT(lit.count, 0) << c.text;
    EXPECT_GE(lit.minY, 30) << c.text;
    EXPECT_LT(lit.maxY, 30 + lineHeight) << c.text;
  }
}

// The game's two fonts share one face file; each must keep drawing whatever happens to
// the other, in either order, and a face opened again after both went draws the same.
TEST(FontFace, FontsOfOneFileOutliveEachOther) {
  auto draw = [](w32font::Font* font) {
    Canvas canvas(400, 300);
    w32font::DrawText(font, canvas.target(), kGameOver, -1, {0, 0, 400, 300}, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                      0xFFFFFF, false, 0);
    return canvas;
  };
  const Canvas expected = draw(MakeGameFont(-40).get());
  for (bool smallFirst : {true, false}) {
    SCOPED_TRACE(smallFirst ? "the small font goes first" : "the large font goes first");
    FontPtr small = MakeGameFont(-11), large = MakeGameFont(-40);
    ASSERT_TRUE(small && large);
    w32font::FontInfo a, b;
    ASSERT_TRUE(w32font::GetFontInfo(small.get(), &a) && w32font::GetFontInfo(large.get(), &b));
    EXPECT_STREQ(a.file, b.file);
    if (smallFirst) {
      small.reset();
    } else {
      // The large one draws first, so its glyphs are cached; the small one's are not.
      EXPECT_EQ(draw(large.get()).DiffFrom(expected).count, 0);
      large.reset();
      EXPECT_NE(draw(small.get()).DiffFrom(Canvas(400, 300)).count, 0);
      large = MakeGameFont(-40);
    }
    EXPECT_EQ(draw(large.get()).DiffFrom(expected).count, 0);
  }
}

}  // namespace
