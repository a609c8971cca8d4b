// Copies of whole bitmaps that keep write logs copy only what changed since the last one.
// Whatever was drawn between them, and however, the result must be the bytes a full copy
// gives: every round here draws the same things into logged bitmaps and into plain twins,
// copies whole in both, and compares.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "canvas.h"
#include "win32/gdi.h"
#include "win32/gdi/window_bitmap.h"

namespace {

// One drawing call, made alike on a bitmap of either set.
struct Op {
  int kind, x, y, w, h, sx, sy;
  COLORREF color;
  bool opaque;

  void Apply(const Canvas& target, const Canvas& sprite) const {
    HDC dc = target.dc();
    switch (kind) {
      case 0: SetPixel(dc, x, y, color); break;
      case 1: {
        HBRUSH brush = CreateSolidBrush(color);
        RECT r{x, y, x + w, y + h};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        break;
      }
      case 2: BitBlt(dc, x, y, w, h, sprite.dc(), sx, sy, SRCCOPY); break;
      case 3: {
        RECT r{x - 20, y - 6, x + 40, y + 10};
        SetTextColor(dc, color);
        SetBkMode(dc, opaque ? OPAQUE : TRANSPARENT);
        DrawTextA(dc, "Ag8", -1, &r, DT_CENTER | DT_SINGLELINE);
        break;
      }
      case 4: PatBlt(dc, x, y, w, h, opaque ? BLACKNESS : WHITENESS); break;
      case 5: {  // straight into the pixel memory, announced
        if (x < 0 || y < 0 || x >= target.width() || y >= target.height()) break;
        const int bytes = target.stride() / target.width();  // 1, 3 or 4 here
        for (int i = 0; i < bytes; ++i) target.Row(y)[x * bytes + i] = BYTE(color >> (8 * i));
        Win32NoteBitsWritten(target.bitmap(), x, y, 1, 1);
        break;
      }
      case 6: {  // every pixel of this index now shows another colour
        RGBQUAD entry = Quad(GetRValue(color), GetGValue(color), GetBValue(color));
        SetDIBColorTable(dc, static_cast<UINT>(sx * 16 + sy), 1, &entry);
        break;
      }
    }
  }
};

// The window's own bitmap (rows stored from the top, always logged), or a plain 32-bit
// DIB section; either read back as rows from the top.
class Window {
 public:
  Window(int width, int height, bool logged) : width_(width), height_(height) {
    if (logged) {
      bitmap_ = w32gdi::CreateWindowBitmap(width, height, nullptr, 0);
      dc_ = CreateCompatibleDC(nullptr);
      SelectObject(dc_, bitmap_);
    } else {
      plain_ = std::make_unique<Canvas>(width, height, 32);
    }
  }
  ~Window() {
    if (dc_ != nullptr) DeleteDC(dc_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
  }
  HDC dc() const { return plain_ ? plain_->dc() : dc_; }
  std::vector<BYTE> Rows() const {
    std::vector<BYTE> rows;
    BITMAP info{};
    if (!plain_) GetObjectA(bitmap_, sizeof info, &info);
    for (int y = 0; y < height_; ++y) {
      const BYTE* row = plain_ ? plain_->Row(y) : static_cast<BYTE*>(info.bmBits) + y * info.bmWidthBytes;
      rows.insert(rows.end(), row, row + 4 * width_);
    }
    return rows;
  }

 private:
  int width_, height_;
  std::unique_ptr<Canvas> plain_;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
};

// A frame's bitmaps as a game has them: a background; a back buffer that takes the
// background whole, then is drawn on; a window that takes the back buffer whole (a DIB
// section of windowBpp, or with 0 the window's own bitmap).
struct Frame {
  Frame(int width, int height, int bpp, int windowBpp, const std::vector<RGBQUAD>& palette, bool logged)
      : background(width, height, bpp, bpp == 8 ? palette : std::vector<RGBQUAD>{}),
        back(width, height, bpp, bpp == 8 ? palette : std::vector<RGBQUAD>{}) {
    if (windowBpp == 0) {
      topDown = std::make_unique<Window>(width, height, logged);
    } else {
      window = std::make_unique<Canvas>(width, height, windowBpp, windowBpp == 8 ? palette : std::vector<RGBQUAD>{});
    }
    if (!logged) return;
    for (const Canvas* c : {&background, &back, window.get()}) {
      if (c != nullptr) {
        EXPECT_TRUE(Win32TrackBitsWrites(c->bitmap()));
      }
    }
  }
  void Copy() { BitBlt(back.dc(), 0, 0, back.width(), back.height(), background.dc(), 0, 0, SRCCOPY); }
  // Asked for beyond the edges: clipped, it is still the whole bitmap.
  void Present() {
    BitBlt(window ? window->dc() : topDown->dc(), 0, 0, back.width() + 5, back.height(), back.dc(), 0, 0, SRCCOPY);
  }
  std::vector<BYTE> Shown() const { return window ? window->Snapshot() : topDown->Rows(); }

  Canvas background, back;
  std::unique_ptr<Canvas> window;
  std::unique_ptr<Window> topDown;
};

std::vector<RGBQUAD> Colours() {
  std::vector<RGBQUAD> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(Quad(BYTE(i), BYTE(i * 7), BYTE(255 - i)));
  return palette;
}

TEST(GdiWriteLog, WholeCopiesGiveWhatFullCopiesGive) {
  struct Case {
    const char* name;
    int bpp, windowBpp;
    int width = 37, height = 29;  // pieces cut off at the right
  };
  const Case cases[] = {
      {"24 onto the window's bitmap, as the game presents", 24, 0},
      {"24 onto 32", 24, 32},
      {"24 onto 24", 24, 24},
      {"8 onto 8, one palette", 8, 8},
      {"8 onto 24, converted", 8, 24},
      {"32 onto 24", 32, 24},
      {"24 onto 32, more pieces to a row than a word has bits", 24, 32, 1100, 9},
      {"the game's size: more parts to a copy than are gathered at once", 24, 0, 400, 300},
  };
  const std::vector<RGBQUAD> palette = Colours();
  for (const Case& c : cases) {
    const int kW = c.width, kH = c.height;
    Frame logged(kW, kH, c.bpp, c.windowBpp, palette, true), plain(kW, kH, c.bpp, c.windowBpp, palette, false);
    Canvas sprite(6, 6, c.bpp, c.bpp == 8 ? palette : std::vector<RGBQUAD>{});
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) SetPixel(sprite.dc(), x, y, RGB(x * 40, y * 40, 200));
    std::mt19937 random(7);
    auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Some rounds draw nothing, some more than the log notes one by one; some draw on the
    // background too; palettes change only where there is one. Now and then the back
    // buffer is drawn on again after it was presented, and presented again.
    auto draw = [&] {
      for (int n = pick(4) * pick(6); n > 0; --n) {
        Op op{pick(c.bpp == 8 ? 7 : 6),
              pick(kW + 8) - 4,
              pick(kH + 8) - 4,
              pick(c.width / 3) + 1,
              pick(c.width / 3) + 1,
              pick(6),
              pick(6),
              RGB(pick(256), pick(256), pick(256)),
              pick(2) == 0};  // in this order: a braced list
        const bool onBackground = pick(10) == 0;
        op.Apply(onBackground ? logged.background : logged.back, sprite);
        op.Apply(onBackground ? plain.background : plain.back, sprite);
      }
    };
    for (int round = 0; round < 400; ++round) {
      logged.Copy(), plain.Copy();
      for (int presents = 1 + (pick(4) == 0); presents > 0; --presents) {
        draw();
        logged.Present(), plain.Present();
        ASSERT_EQ(logged.back.Snapshot(), plain.back.Snapshot()) << c.name << ", round " << round;
        ASSERT_EQ(logged.Shown(), plain.Shown()) << c.name << ", round " << round;
      }
    }
  }
}

// The copy that repeats is only the same pair, the same way round: any other copy onto
// the window in between, or one from another bitmap, is a full copy again.
TEST(GdiWriteLog, AnotherSourceBetweenCopiesIsCopiedWhole) {
  constexpr int kW = 200, kH = 60;  // enough pixels that a few writes are noted one by one
  Canvas first(kW, kH, 24), second(kW, kH, 24), window(kW, kH, 24);
  for (const Canvas* c : {&first, &second, &window}) ASSERT_TRUE(Win32TrackBitsWrites(c->bitmap()));
  first.Paint([](int x, int y) { return RGB(x * 9, y * 20, 1); });
  second.Paint([](int x, int y) { return RGB(2, x * 11, y * 13); });
  for (const Canvas* source : {&first, &second, &first, &first, &second}) {
    BitBlt(window.dc(), 0, 0, kW, kH, source->dc(), 0, 0, SRCCOPY);
    ASSERT_EQ(window.Snapshot(), source->Snapshot());
  }
  // The source drawn on, copied onto a third bitmap, drawn on again: the window takes both.
  SetPixel(second.dc(), 1, 1, RGB(1, 2, 3));
  BitBlt(first.dc(), 0, 0, kW, kH, second.dc(), 0, 0, SRCCOPY);
  SetPixel(second.dc(), 18, 10, RGB(4, 5, 6));
  BitBlt(window.dc(), 0, 0, kW, kH, second.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(window.Snapshot(), second.Snapshot());
  // The window drawn on by itself: the next copy from its source puts back what it covered.
  SetPixel(window.dc(), 3, 4, RGB(255, 0, 255));
  BitBlt(window.dc(), 0, 0, kW, kH, second.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(window.Snapshot(), second.Snapshot());
}

// A bitmap never drawn on is zero bytes, which most copies give as zero bytes, without
// reading them; through a palette they are its first colour.
TEST(GdiWriteLog, ANewBitmapCopiesAsItsFirstColour) {
  const std::vector<RGBQUAD> palette = Colours();
  Canvas indexed(9, 9, 8, palette), deep(9, 9, 24), window(9, 9, 24);
  for (const Canvas* c : {&indexed, &deep, &window}) ASSERT_TRUE(Win32TrackBitsWrites(c->bitmap()));
  for (int i = 0; i < 3; ++i) {  // the first copy, then ones that repeat it
    SetPixel(window.dc(), i, i, RGB(9, 9, 9));
    BitBlt(window.dc(), 0, 0, 9, 9, indexed.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(window.dc(), i, i), RGB(palette[0].rgbRed, palette[0].rgbGreen, palette[0].rgbBlue));
  }
  BitBlt(window.dc(), 0, 0, 9, 9, deep.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(window.Snapshot(), deep.Snapshot());
}

// A new black bitmap that took a whole copy gives on what it took, not black: copies from
// it are no longer fills. Through a palette, even a copy of zero bytes is a colour.
TEST(GdiWriteLog, ABitmapThatTookACopyGivesItOn) {
  const std::vector<RGBQUAD> palette = Colours();
  Canvas painted(9, 9, 24), fresh(9, 9, 24), out(9, 9, 24), zeroIndexed(9, 9, 8, palette), fromIndexed(9, 9, 24),
      onward(9, 9, 24);
  for (const Canvas* c : {&painted, &fresh, &out, &zeroIndexed, &fromIndexed, &onward})
    ASSERT_TRUE(Win32TrackBitsWrites(c->bitmap()));
  painted.Paint([](int x, int y) { return RGB(x * 20 + 1, y * 20, 7); });
  BitBlt(fresh.dc(), 0, 0, 9, 9, painted.dc(), 0, 0, SRCCOPY);
  BitBlt(out.dc(), 0, 0, 9, 9, fresh.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(out.Snapshot(), painted.Snapshot());
  BitBlt(fromIndexed.dc(), 0, 0, 9, 9, zeroIndexed.dc(), 0, 0, SRCCOPY);
  BitBlt(onward.dc(), 0, 0, 9, 9, fromIndexed.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(onward.Snapshot(), fromIndexed.Snapshot());
}

TEST(GdiWriteLog, TrackingNeedsALiveBitmap) {
  Canvas canvas(4, 4, 24);
  EXPECT_TRUE(Win32TrackBitsWrites(canvas.bitmap()));
  EXPECT_TRUE(Win32TrackBitsWrites(canvas.bitmap())) << "a second call keeps the log it has";
  EXPECT_FALSE(Win32TrackBitsWrites(nullptr));
  EXPECT_FALSE(Win32TrackBitsWrites(reinterpret_cast<HBITMAP>(canvas.dc())));
  Win32NoteBitsWritten(nullptr, 0, 0, 1, 1);  // nothing to note it in: ignored
  Win32NoteBitsWritten(canvas.bitmap(), -100, INT32_MAX, INT32_MAX, INT32_MAX);
}

// Between two logged bitmaps of one size, a copy of less than the whole, be it all of
// the width or all of the height, copies that rectangle alone; the next whole copy still
// gives every pixel.
TEST(GdiWriteLog, APartCopyCopiesOnlyItsPart) {
  constexpr int kW = 40, kH = 20;
  const RECT parts[] = {{0, 0, kW, kH / 2}, {0, 0, kW / 2, kH}, {0, 5, kW, kH}, {3, 0, kW, kH}};
  for (const RECT& part : parts) {
    Canvas source(kW, kH, 24), dest(kW, kH, 24);
    for (const Canvas* c : {&source, &dest}) ASSERT_TRUE(Win32TrackBitsWrites(c->bitmap()));
    source.Paint([](int x, int y) { return RGB(x * 5 + 1, y * 10, 3); });
    dest.Paint([](int, int) { return RGB(9, 8, 7); });
    const int w = part.right - part.left, h = part.bottom - part.top;
    ASSERT_TRUE(BitBlt(dest.dc(), part.left, part.top, w, h, source.dc(), part.left, part.top, SRCCOPY));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const bool inside = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        ASSERT_EQ(GetPixel(dest.dc(), x, y), inside ? GetPixel(source.dc(), x, y) : RGB(9, 8, 7))
            << part.left << "," << part.top << "-" << part.right << "," << part.bottom << ": " << x << "," << y;
      }
    BitBlt(dest.dc(), 0, 0, kW, kH, source.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(dest.Snapshot(), source.Snapshot());
  }
}

}  // namespace
