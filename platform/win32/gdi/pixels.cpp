// Single pixels, solid brushes and rectangle fills.
#include <algorithm>
#include <cstring>

#include "objects.h"
#include "win32/gdi.h"

using namespace w32gdi;

namespace {

// The drawable bitmap selected into hdc, as a view; false for none.
bool TargetOf(HDC hdc, PixelView* view) {
  Table& table = Table::Get();
  TableLock lock(table.Lock());
  Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
  if (dc == nullptr || !dc->bitmap->format.Drawable()) return false;
  *view = dc->bitmap->View();
  return true;
}

void Fill(const PixelView& view, int left, int top, int right, int bottom, Rgb color) {
  constexpr int kChunk = 256;
  Rgb run[kChunk];
  std::fill(run, run + kChunk, color);
  RowWriter writer(view);
  auto fillRow = [&](int y) {
    for (int x = left; x < right; x += kChunk) writer.Write(x, y, std::min(kChunk, right - x), run);
  };
  int bpp = view.format->bpp;
  if (bpp == 4) {  // rows may start or end inside a byte
    for (int y = top; y < bottom; ++y) fillRow(y);
    return;
  }
  fillRow(top);
  size_t offset = static_cast<size_t>(left) * bpp / 8, bytes = static_cast<size_t>(right - left) * bpp / 8;
  const BYTE* first = view.Row(top) + offset;
  for (int y = top + 1; y < bottom; ++y) std::memcpy(view.Row(y) + offset, first, bytes);
}

}  // namespace

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  PixelView view;
  if (!TargetOf(hdc, &view) || !view.Contains(x, y)) return CLR_INVALID;
  RowWriter writer(view);
  Rgb c = RgbFromColorref(color & 0xFFFFFF);
  writer.Write(x, y, 1, &c);
  return ColorrefFromRgb(writer.Quantise(c));
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  PixelView view;
  if (!TargetOf(hdc, &view) || !view.Contains(x, y)) return CLR_INVALID;
  Rgb c;
  ReadRow(view, x, y, 1, &c);
  return ColorrefFromRgb(c);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<Brush>();
  brush->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(AddLocked(std::move(brush)));
}

int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  if (lprc == nullptr) return 0;
  PixelView view;
  COLORREF color;
  {
    Table& table = Table::Get();
    TableLock lock(table.Lock());
    Dc* dc = table.Find<Dc>(hDC, Kind::kDc);
    auto* brush = table.Find<Brush>(hbr, Kind::kBrush);
    if (dc == nullptr || brush == nullptr) return 0;
    if (!dc->bitmap->format.Drawable()) return 0;  // the stock bitmap holds no pixels here
    color = brush->color;
    view = dc->bitmap->View();
  }
  int left = std::max<LONG>(lprc->left, 0), top = std::max<LONG>(lprc->top, 0);
  int right = std::min<LONG>(lprc->right, view.width), bottom = std::min<LONG>(lprc->bottom, view.height);
  if (left < right && top < bottom) Fill(view, left, top, right, bottom, RgbFromColorref(color));
  return 1;
}
