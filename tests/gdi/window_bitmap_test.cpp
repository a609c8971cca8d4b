// The window's bitmap: rows stored from the top, perhaps in memory of the caller's with
// padded rows. Every drawing call must give it the picture it gives a 32-bit DIB section,
// with each row where a top-down image keeps it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "canvas.h"
#include "win32/gdi.h"
#include "win32/gdi/window_bitmap.h"

namespace {

const char kGulim[] = "\xB1\xBC\xB8\xB2";  // "굴림"
constexpr int kWidth = 13, kHeight = 7;
constexpr int kPitch = kWidth * 4 + 8;  // two pixels of padding a row
constexpr BYTE kGuard = 0xEE;

COLORREF Pattern(int x, int y) { return RGB(x * 19 + 3, y * 37 + 5, (x ^ y) * 11); }

struct WindowBitmap {
  std::vector<BYTE> memory = std::vector<BYTE>(static_cast<size_t>(kPitch) * kHeight, kGuard);
  HBITMAP bitmap = w32gdi::CreateWindowBitmap(kWidth, kHeight, memory.data(), kPitch);
  HDC dc = CreateCompatibleDC(nullptr);
  WindowBitmap() { SelectObject(dc, bitmap); }
  ~WindowBitmap() {
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
};

TEST(GdiWindowBitmap, DrawsAsADibSectionWithRowsFromTheTop) {
  Canvas source24(kWidth, kHeight, 24), source32(kWidth, kHeight, 32);
  source24.Paint([](int x, int y) { return Pattern(y, x); });
  source32.Paint([](int x, int y) { return Pattern(x + 1, y + 2); });
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                           DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, kGulim);
  ASSERT_NE(font, nullptr);
  struct Case {
    const char* name;
    std::function<void(HDC)> draw;
  };
  const Case cases[] = {
      {"pixels", [](HDC dc) { SetPixel(dc, 0, 0, RGB(1, 2, 3)), SetPixel(dc, 12, 6, RGB(4, 5, 6)); }},
      {"black fill, clipped", [](HDC dc) { PatBlt(dc, -2, 3, 9, 9, BLACKNESS); }},
      {"copy from 24 bits, clipped", [&](HDC dc) { BitBlt(dc, -3, 2, kWidth, kHeight, source24.dc(), 1, 0, SRCCOPY); }},
      {"copy from 32 bits", [&](HDC dc) { BitBlt(dc, 2, -1, 4, 5, source32.dc(), 0, 1, SRCCOPY); }},
      {"copy within, downwards", [](HDC dc) { BitBlt(dc, 1, 2, 10, 4, dc, 0, 0, SRCCOPY); }},
      {"copy within, upwards", [](HDC dc) { BitBlt(dc, 0, 0, 10, 4, dc, 2, 3, SRCCOPY); }},
      {"text",
       [&](HDC dc) {
         HGDIOBJ previous = SelectObject(dc, font);
         SetTextColor(dc, RGB(255, 255, 255));
         SetBkMode(dc, TRANSPARENT);
         RECT rc = {0, 0, kWidth, kHeight};
         DrawTextA(dc, "12.3", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
         SelectObject(dc, previous);
       }},
  };
  WindowBitmap window;
  Canvas reference(kWidth, kHeight, 32);
  for (HDC dc : {window.dc, reference.dc()})
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) SetPixel(dc, x, y, Pattern(x, y));
  for (const Case& c : cases) {  // each on what the ones before left
    SCOPED_TRACE(c.name);
    c.draw(window.dc);
    c.draw(reference.dc());
    for (int y = 0; y < kHeight; ++y) {
      const BYTE* row = window.memory.data() + static_cast<size_t>(y) * kPitch;
      ASSERT_EQ(std::vector<BYTE>(row, row + kWidth * 4),
                std::vector<BYTE>(reference.Row(y), reference.Row(y) + kWidth * 4))
          << "row " << y;
      ASSERT_EQ(std::vector<BYTE>(row + kWidth * 4, row + kPitch), std::vector<BYTE>(kPitch - kWidth * 4, kGuard))
          << "padding of row " << y;
      for (int x = 0; x < kWidth; ++x) ASSERT_EQ(GetPixel(window.dc, x, y), GetPixel(reference.dc(), x, y));
    }
  }
  DeleteObject(font);
}

TEST(GdiWindowBitmap, OwnMemoryStartsAtTheTopRow) {
  HBITMAP bitmap = w32gdi::CreateWindowBitmap(3, 2, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info = {};
  ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidthBytes, 12);
  EXPECT_EQ(info.bmBitsPixel, 32);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, bitmap);
  SetPixel(dc, 2, 0, RGB(9, 8, 7));
  const BYTE* top = static_cast<const BYTE*>(info.bmBits);
  EXPECT_EQ(top[8], 7);
  EXPECT_EQ(top[9], 8);
  EXPECT_EQ(top[10], 9);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// A fill of whole rows may be set as one block where rows are not padded; it must still
// stop at the rows asked for, with rows stored from the top.
TEST(GdiWindowBitmap, WholeRowFillsKeepTheRowsAround) {
  for (int pitch : {12, 16}) {
    SCOPED_TRACE(pitch);
    std::vector<BYTE> memory(static_cast<size_t>(pitch) * 4, kGuard);
    HBITMAP bitmap = w32gdi::CreateWindowBitmap(3, 4, memory.data(), pitch);
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bitmap);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) SetPixel(dc, x, y, Pattern(x, y));
    EXPECT_TRUE(PatBlt(dc, -1, 1, 5, 2, BLACKNESS));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 3; ++x) {
        const BYTE* pixel = memory.data() + static_cast<size_t>(y) * pitch + x * 4;
        const COLORREF want = y == 1 || y == 2 ? RGB(0, 0, 0) : Pattern(x, y);
        EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), want) << x << "," << y;
      }
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
}

TEST(GdiWindowBitmap, RefusesBadSizes) {
  BYTE memory[64] = {};
  struct Case {
    const char* name;
    int width, height, pitch;
  } cases[] = {
      {"zero width", 0, 2, 16},
      {"zero height", 2, 0, 16},
      {"negative height", 2, -2, 16},
      {"pitch short of the row", 4, 2, 12},
      {"pitch not whole words", 2, 2, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(w32gdi::CreateWindowBitmap(c.width, c.height, memory, c.pitch), nullptr);
  }
}

}  // namespace
