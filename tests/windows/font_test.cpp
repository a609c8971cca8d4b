// The game's fonts on Windows: the face name, written in code page 949, reaches the
// system as the Korean name it is, whatever the system's ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "game/texts.h"
#include "win32api.h"

namespace {

std::wstring FaceOf(HFONT font) {
  LOGFONTW logical{};
  if (GetObjectW(font, sizeof logical, &logical) != sizeof logical) return L"(no font)";
  return logical.lfFaceName;
}

TEST(WideFont, FaceNamesAreReadInTheCodePageOfTheirCharacterSet) {
  struct Case {
    const char* name;
    DWORD charset;
    const char* face;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"the game's face, Hangul", HANGUL_CHARSET, STR_FONT_FACE, L"\uAD74\uB9BC"},  // 굴림
      {"ASCII, Hangul", HANGUL_CHARSET, "Gulim", L"Gulim"},
      {"ASCII, default", DEFAULT_CHARSET, "Arial", L"Arial"},
      {"none", HANGUL_CHARSET, nullptr, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, c.charset, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                             DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, c.face);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(FaceOf(font), c.expected);
    DeleteObject(font);
  }
}

// Drawn with the game's font, the Korean texts put glyphs on the canvas: the system
// found a face for them.
TEST(WideFont, TheGamesFontDrawsKorean) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 120, 60, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                           DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, STR_FONT_FACE);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 255, 255));
  SetBkMode(dc, TRANSPARENT);
  RECT rect = {0, 0, 120, 60};
  DrawTextA(dc, STR_READY, -1, &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  GdiFlush();
  const auto* pixels = static_cast<const BYTE*>(bits);
  int lit = 0;
  for (int i = 0; i < 120 * 60 * 3; ++i) lit += pixels[i] != 0;
  EXPECT_GT(lit, 100);
  SelectObject(dc, old_font);
  SelectObject(dc, old_bitmap);
  DeleteObject(font);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace
