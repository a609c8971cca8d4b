// Handles: stale, wrong-kind and made-up handles fail cleanly; selection and deletion
// follow the platform's rules; DIB sections are described and refused as documented.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "canvas.h"
#include "win32/gdi.h"

namespace {

// Each handle in turn is given to every call that takes a DC.
void ExpectDcCallsFail(HDC bad, HDC good) {
  SCOPED_TRACE(testing::Message() << "handle " << static_cast<void*>(bad));
  RECT rect{0, 0, 4, 4};
  RGBQUAD colors[4];
  HBRUSH brush = CreateSolidBrush(0xFF);
  EXPECT_EQ(DeleteDC(bad), FALSE);
  EXPECT_EQ(SelectObject(bad, GetCurrentObject(good, OBJ_FONT)), nullptr);
  EXPECT_EQ(GetCurrentObject(bad, OBJ_BITMAP), nullptr);
  EXPECT_EQ(BitBlt(bad, 0, 0, 4, 4, good, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(BitBlt(good, 0, 0, 4, 4, bad, 0, 0, SRCCOPY), FALSE);
  EXPECT_EQ(SetPixel(bad, 0, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(bad, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
  EXPECT_EQ(SetBkColor(bad, 0), CLR_INVALID);
  EXPECT_EQ(SetBkMode(bad, TRANSPARENT), 0);
  EXPECT_EQ(FillRect(bad, &rect, brush), 0);
  EXPECT_EQ(DrawTextA(bad, "a", 1, &rect, 0), 0);
  EXPECT_EQ(GetDIBColorTable(bad, 0, 4, colors), 0u);
  if (bad != nullptr) {  // NULL asks for a new memory DC
    EXPECT_EQ(CreateCompatibleDC(bad), nullptr);
  }
  DeleteObject(brush);
}

TEST(GdiHandles, StaleWrongAndMadeUpHandlesFail) {
  Canvas good(4, 4, 24);
  HDC stale = CreateCompatibleDC(nullptr);
  ASSERT_NE(stale, nullptr);
  ASSERT_EQ(DeleteDC(stale), TRUE);
  // A new DC may take the freed slot; the old handle must still find nothing.
  HDC reuse = CreateCompatibleDC(nullptr);
  EXPECT_NE(reuse, stale);

  HDC wrongKind = reinterpret_cast<HDC>(good.bitmap());
  HDC madeUp[] = {reinterpret_cast<HDC>(uintptr_t{0x12345}), reinterpret_cast<HDC>(UINTPTR_MAX),
                  reinterpret_cast<HDC>(uintptr_t{1})};
  ExpectDcCallsFail(stale, good.dc());
  ExpectDcCallsFail(wrongKind, good.dc());
  for (HDC h : madeUp) ExpectDcCallsFail(h, good.dc());
  // A live DC's slot with a generation that matches its own in the low 32 bits only.
  if constexpr (sizeof(uintptr_t) >= 8) {
    const uintptr_t live = reinterpret_cast<uintptr_t>(good.dc());
    ExpectDcCallsFail(reinterpret_cast<HDC>(live + static_cast<uintptr_t>(uint64_t{1} << 48)), good.dc());
  }
  ExpectDcCallsFail(nullptr, good.dc());
  EXPECT_EQ(DeleteDC(reuse), TRUE);

  // Objects: deleted once, then stale everywhere.
  HBITMAP bitmap = Canvas(1, 1, 24).bitmap();  // the canvas deleted it
  BITMAP info;
  EXPECT_EQ(GetObjectA(bitmap, sizeof info, &info), 0);
  EXPECT_EQ(DeleteObject(bitmap), FALSE);
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(SelectObject(good.dc(), bitmap), nullptr);
  EXPECT_EQ(GetObjectA(good.dc(), sizeof info, &info), 0);  // a DC is no bitmap
  EXPECT_EQ(DeleteObject(good.dc()), FALSE);                // nor an object DeleteObject takes
  EXPECT_EQ(GetObjectType(good.dc()), static_cast<DWORD>(OBJ_MEMDC));
}

TEST(GdiHandles, SelectionAndDeletionRules) {
  Canvas a(2, 2, 24);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ stockBitmap = GetCurrentObject(dc, OBJ_BITMAP);
  HGDIOBJ stockFont = GetCurrentObject(dc, OBJ_FONT);
  ASSERT_NE(stockBitmap, nullptr);
  ASSERT_NE(stockFont, nullptr);
  EXPECT_EQ(DeleteObject(stockBitmap), FALSE);
  EXPECT_EQ(DeleteObject(stockFont), FALSE);
  BITMAP info;
  ASSERT_EQ(GetObjectA(stockBitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 1);
  EXPECT_EQ(info.bmBitsPixel, 1);
  EXPECT_EQ(info.bmBits, nullptr);
  // Nothing to draw on yet.
  EXPECT_EQ(SetPixel(dc, 0, 0, 0), CLR_INVALID);

  // A bitmap is selected into one DC at a time and cannot be deleted while it is.
  Canvas b(2, 2, 24);
  EXPECT_EQ(SelectObject(dc, a.bitmap()), nullptr);
  EXPECT_EQ(DeleteObject(b.bitmap()), FALSE);
  EXPECT_EQ(SelectObject(a.dc(), b.bitmap()), nullptr);  // b is in its own canvas's DC
  EXPECT_EQ(SelectObject(b.dc(), stockBitmap), b.bitmap());
  EXPECT_EQ(SelectObject(dc, b.bitmap()), stockBitmap);
  EXPECT_EQ(SelectObject(dc, b.bitmap()), b.bitmap());  // selecting it again changes nothing
  EXPECT_EQ(DeleteObject(b.bitmap()), FALSE);
  EXPECT_EQ(SelectObject(dc, stockBitmap), b.bitmap());
  EXPECT_EQ(SelectObject(b.dc(), b.bitmap()), stockBitmap);

  // Deleting the DC lets go of what it held.
  HDC holder = CreateCompatibleDC(nullptr);
  Canvas c(1, 1, 24);
  ASSERT_EQ(SelectObject(c.dc(), stockBitmap), c.bitmap());
  ASSERT_EQ(SelectObject(holder, c.bitmap()), stockBitmap);
  EXPECT_EQ(DeleteObject(c.bitmap()), FALSE);
  EXPECT_EQ(DeleteDC(holder), TRUE);
  EXPECT_EQ(SelectObject(c.dc(), c.bitmap()), stockBitmap);

  // Brushes are objects, but not ones a DC selects here.
  HBRUSH brush = CreateSolidBrush(0);
  EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(SelectObject(dc, brush), nullptr);
  EXPECT_EQ(DeleteObject(brush), TRUE);
  EXPECT_EQ(DeleteObject(brush), FALSE);
  EXPECT_EQ(DeleteDC(dc), TRUE);
}

TEST(GdiHandles, GetObjectDescribesTheSection) {
  Canvas canvas(5, 3, 24);
  BITMAP info;
  EXPECT_EQ(GetObjectA(canvas.bitmap(), 0, nullptr), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(GetObjectA(canvas.bitmap(), sizeof info - 1, &info), 0);
  ASSERT_EQ(GetObjectA(canvas.bitmap(), sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmType, 0);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(info.bmWidthBytes, 16);
  EXPECT_EQ(info.bmPlanes, 1);
  EXPECT_EQ(info.bmBitsPixel, 24);
  EXPECT_EQ(info.bmBits, canvas.bits());
  // New sections start zeroed.
  std::vector<BYTE> bytes = canvas.Snapshot();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
}

TEST(GdiHandles, CreateDibSectionRefusals) {
  struct Case {
    const char* name;
    LONG width, height;
    WORD bpp;
    DWORD compression;
    std::vector<uint32_t> masks;
    UINT usage = DIB_RGB_COLORS;
    DWORD headerSize = sizeof(BITMAPINFOHEADER);
  };
  const Case cases[] = {
      {"zero bits", 4, 4, 0, BI_RGB, {}},
      {"one bit", 4, 4, 1, BI_RGB, {}},
      {"seven bits", 4, 4, 7, BI_RGB, {}},
      {"48 bits", 4, 4, 48, BI_RGB, {}},
      {"zero width", 0, 4, 24, BI_RGB, {}},
      {"negative width", -4, 4, 24, BI_RGB, {}},
      {"zero height", 4, 0, 24, BI_RGB, {}},
      {"top-down", 4, -4, 24, BI_RGB, {}},
      {"run-length", 4, 4, 8, 1, {}},
      {"masks at 24 bits", 4, 4, 24, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}},
      {"masks at 8 bits", 4, 4, 8, BI_BITFIELDS, {0xE0, 0x1C, 0x03}},
      {"overlapping masks", 4, 4, 16, BI_BITFIELDS, {0xF800, 0x0FE0, 0x001F}},
      {"red over blue", 4, 4, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0xC000}},
      {"green over blue", 4, 4, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x003F}},
      {"split mask", 4, 4, 16, BI_BITFIELDS, {0xF00F, 0x07E0, 0x0010}},
      {"empty mask", 4, 4, 32, BI_BITFIELDS, {0xFF0000, 0, 0xFF}},
      {"mask past 16 bits", 4, 4, 16, BI_BITFIELDS, {0x1F0000, 0x07E0, 0x001F}},
      {"palette indices", 4, 4, 8, BI_RGB, {}, 1},
      {"core header size", 4, 4, 24, BI_RGB, {}, DIB_RGB_COLORS, 12},
      {"1.2 GB", 20000, 20000, 24, BI_RGB, {}},
      {"width times depth overflows", 0x7FFFFFFF, 1, 32, BI_RGB, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    *header = BITMAPINFOHEADER{c.headerSize, c.width, c.height, 1, c.bpp, c.compression, 0, 0, 0, 0, 0};
    std::copy(c.masks.begin(), c.masks.end(), reinterpret_cast<uint32_t*>(info.data() + sizeof(BITMAPINFOHEADER)));
    void* bits = &info;  // must come back NULL
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), c.usage, &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
  }
  // A file mapping is not taken either.
  Canvas plain(1, 1, 24);
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, 1, 1, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  int mapping;
  EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, nullptr, &mapping, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(GdiHandles, ColourTables) {
  // Two entries defined: the rest of the 256 read as zero.
  Canvas eight(2, 2, 8, {Quad(10, 20, 30), Quad(40, 50, 60, 7)});
  RGBQUAD table[256];
  std::memset(table, 0xAA, sizeof table);
  ASSERT_EQ(GetDIBColorTable(eight.dc(), 0, 256, table), 256u);
  EXPECT_EQ(table[0].rgbRed, 10);
  EXPECT_EQ(table[0].rgbBlue, 30);
  EXPECT_EQ(table[1].rgbReserved, 7);
  for (int i = 2; i < 256; ++i) EXPECT_EQ(table[i].rgbRed | table[i].rgbGreen | table[i].rgbBlue, 0) << i;
  // Only the entries biClrUsed counts are read, whatever bytes follow them.
  std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0xAB);
  *reinterpret_cast<BITMAPINFOHEADER*>(info.data()) =
      BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  void* bits = nullptr;
  HBITMAP two =
      CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(two, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, two);
  ASSERT_EQ(GetDIBColorTable(dc, 0, 256, table), 256u);
  EXPECT_EQ(table[1].rgbRed, 0xAB);
  for (int i = 2; i < 256; ++i) EXPECT_EQ(table[i].rgbRed | table[i].rgbGreen | table[i].rgbBlue, 0) << i;
  DeleteDC(dc);
  DeleteObject(two);
  EXPECT_EQ(GetDIBColorTable(eight.dc(), 250, 10, table), 6u);
  EXPECT_EQ(GetDIBColorTable(eight.dc(), 256, 1, table), 0u);

  Canvas four(2, 2, 4);
  EXPECT_EQ(GetDIBColorTable(four.dc(), 0, 256, table), 16u);
  Canvas deep(2, 2, 24);
  EXPECT_EQ(GetDIBColorTable(deep.dc(), 0, 256, table), 0u);

  RGBQUAD green = Quad(0, 255, 0);
  EXPECT_EQ(SetDIBColorTable(eight.dc(), 5, 1, &green), 1u);
  ASSERT_EQ(GetDIBColorTable(eight.dc(), 5, 1, table), 1u);
  EXPECT_EQ(table[0].rgbGreen, 255);
  EXPECT_EQ(SetDIBColorTable(deep.dc(), 0, 1, &green), 0u);
}

// The timer thread draws while the window thread makes and drops DCs: both at once, on
// their own objects, through the one handle table.
TEST(GdiHandles, TwoThreadsOnTheirOwnObjects) {
  std::atomic<bool> failed{false};
  auto work = [&failed](COLORREF color) {
    Canvas source(4, 4, 24), target(64, 64, 32);
    RECT all{0, 0, 4, 4};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(source.dc(), &all, brush);
    DeleteObject(brush);
    for (int i = 0; i < 4000; ++i) {
      if (!BitBlt(target.dc(), i % 60, (i / 60) % 60, 4, 4, source.dc(), 0, 0, SRCCOPY)) failed = true;
      if (i % 16 == 0) {
        HDC dc = CreateCompatibleDC(nullptr);
        if (dc == nullptr || SelectObject(dc, GetCurrentObject(target.dc(), OBJ_FONT)) == nullptr) failed = true;
        DeleteDC(dc);
      }
      SetPixel(target.dc(), 63, 63, color);
    }
    if (GetPixel(target.dc(), 0, 0) != color || GetPixel(target.dc(), 63, 63) != color) failed = true;
  };
  std::thread other(work, RGB(255, 0, 0));
  work(RGB(0, 0, 255));
  other.join();
  EXPECT_FALSE(failed);
}

}  // namespace
