// Single pixels, solid brushes and rectangle fills.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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
  if (view.log != nullptr) view.log->Wrote(left, top, right, bottom);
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
  // A row of one byte value (black, white, a grey at 24 bits) is set without being read.
  if (std::all_of(first, first + bytes, [first](BYTE b) { return b == first[0]; })) {
    // Whole rows with no padding between them are one block: one large memset, which
    // the C library makes a string store that writes cache lines without reading them
    // first. Row by row, each 1,200-byte row of a frame would read its lines in cold.
    const size_t stride = static_cast<size_t>(view.stride < 0 ? -view.stride : view.stride);
    if (bytes == stride) {
      BYTE* low = std::min(view.Row(top), view.Row(bottom - 1));
      std::memset(low, first[0], bytes * static_cast<size_t>(bottom - top));
      return;
    }
    for (int y = top + 1; y < bottom; ++y) std::memset(view.Row(y) + offset, first[0], bytes);
    return;
  }
  for (int y = top + 1; y < bottom; ++y) std::memcpy(view.Row(y) + offset, first, bytes);
}

}  // namespace

// A frame sets a hundred stars: the byte-sized layouts, which hold every colour as it is,
// take the bytes straight, without the general writer.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  PixelView view;
  if (!TargetOf(hdc, &view) || !view.Contains(x, y)) return CLR_INVALID;
  if (view.log != nullptr) view.log->Wrote(x, y, x + 1, y + 1);
  const COLORREF set = color & 0xFFFFFF;
  const int bpp = view.format->bpp;
  if (bpp == 24 || view.format->plain32) {
    BYTE* p = view.Row(y) + static_cast<size_t>(x) * (bpp / 8);
    p[0] = GetBValue(set);
    p[1] = GetGValue(set);
    p[2] = GetRValue(set);
    if (bpp == 32) p[3] = 0;
    return set;
  }
  RowWriter writer(view);
  Rgb c = RgbFromColorref(set);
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

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (rop != BLACKNESS && rop != WHITENESS) return FALSE;
  PixelView view;
  if (!TargetOf(hdc, &view)) return FALSE;
  // A negative size reaches back from the corner given, as on Windows; 64-bit, so no sum overflows.
  int64_t left = x, top = y, right = int64_t{x} + w, bottom = int64_t{y} + h;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max<int64_t>(left, 0), top = std::max<int64_t>(top, 0);
  right = std::min<int64_t>(right, view.width), bottom = std::min<int64_t>(bottom, view.height);
  if (left < right && top < bottom)
    Fill(view, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right), static_cast<int>(bottom),
         RgbFromColorref(rop == BLACKNESS ? RGB(0, 0, 0) : RGB(255, 255, 255)));
  return TRUE;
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
