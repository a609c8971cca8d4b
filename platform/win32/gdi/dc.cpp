// Device contexts, selection and deletion of objects, DC attributes.
#include <memory>

#include "objects.h"
#include "win32/gdi.h"

using namespace w32gdi;

namespace {

using Lock = TableLock;

// Moves the DC's one bitmap slot and keeps both selection counts in step. The caller holds the
// table lock, and dc->bitmap must already be set, since its count is lowered first.
void Select(Dc* dc, Bitmap* bitmap) {
  --dc->bitmap->selections;
  ++bitmap->selections;
  dc->bitmap = bitmap;
}

void Select(Dc* dc, Font* font) {
  --dc->font->selections;
  ++font->selections;
  dc->font = font;
}

}  // namespace

HDC CreateCompatibleDC(HDC hdc) {
  Table& table = Table::Get();
  // Allocated before the lock is taken, so the heap is not entered under the spinlock. On the
  // early return below, the lock is released before this DC is freed.
  auto dc = std::make_unique<Dc>();
  Lock lock(table.Lock());
  if (hdc != nullptr && table.Find<Dc>(hdc, Kind::kDc) == nullptr) return nullptr;
  dc->bitmap = table.StockBitmap();
  dc->font = table.StockFont();
  // The new DC counts as a selection of each stock object from the start, which the decrements in
  // Select and DeleteDC rely on.
  ++dc->bitmap->selections;
  ++dc->font->selections;
  Dc* raw = dc.get();
  std::unique_ptr<Object> object = std::move(dc);
  HGDIOBJ handle = table.Add(object);
  if (handle == nullptr) {
    // A full table leaves the DC with object, so raw is still valid here and the two counts can be
    // undone before it is freed.
    --raw->bitmap->selections;
    --raw->font->selections;
  }
  return static_cast<HDC>(handle);
}

BOOL DeleteDC(HDC hdc) {
  Table& table = Table::Get();
  std::unique_ptr<Object> doomed;  // freed after the lock is let go
  Lock lock(table.Lock());
  Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
  if (dc == nullptr) return FALSE;
  // Gives up the DC's selections, so that its bitmap and font can be deleted afterwards.
  --dc->bitmap->selections;
  --dc->font->selections;
  doomed = table.Remove(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  Table& table = Table::Get();
  Lock lock(table.Lock());
  Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
  Object* object = table.Find(h);
  if (dc == nullptr || object == nullptr) return nullptr;
  if (object->kind == Kind::kBitmap) {
    auto* bitmap = static_cast<Bitmap*>(object);
    HGDIOBJ previous = dc->bitmap->handle;
    // Must come before the next test: a bitmap already in this DC has a count of 1 and would be
    // refused as if another DC held it.
    if (bitmap == dc->bitmap) return previous;
    if (!bitmap->stock && bitmap->selections > 0) return nullptr;  // selected into another DC
    Select(dc, bitmap);
    return previous;
  }
  if (object->kind == Kind::kFont) {
    // Fonts have no such limit; one may be selected into several DCs at once, and its count then
    // goes above 1.
    HGDIOBJ previous = dc->font->handle;
    Select(dc, static_cast<Font*>(object));
    return previous;
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  Table& table = Table::Get();
  Lock lock(table.Lock());
  Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
  if (dc == nullptr) return nullptr;
  if (type == OBJ_BITMAP) return dc->bitmap->handle;
  if (type == OBJ_FONT) return dc->font->handle;
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ ho) {
  Table& table = Table::Get();
  // Declared before the lock so that it is destroyed after it: a Font's destructor also destroys
  // its engine font, which should not happen under a spinlock.
  std::unique_ptr<Object> doomed;
  Lock lock(table.Lock());
  Object* object = table.Find(ho);
  // A DC is refused because only DeleteDC gives back the selections it holds.
  if (object == nullptr || object->kind == Kind::kDc) return FALSE;
  if (object->stock || object->selections > 0) return FALSE;
  doomed = table.Remove(ho);
  return TRUE;
}

DWORD GetObjectType(HGDIOBJ h) {
  Table& table = Table::Get();
  Lock lock(table.Lock());
  Object* object = table.Find(h);
  if (object == nullptr) return 0;
  switch (object->kind) {
    // CreateCompatibleDC makes memory DCs, so that is the type reported.
    case Kind::kDc: return OBJ_MEMDC;
    case Kind::kBitmap: return OBJ_BITMAP;
    case Kind::kFont: return OBJ_FONT;
    case Kind::kBrush: return OBJ_BRUSH;
    default: return 0;
  }
}

namespace {

// The DC attribute setters: each swaps one field under the table's lock and returns the
// value it had, or failed for a handle that is not a DC.
template <typename T>
T SwapDcField(HDC hdc, T Dc::*field, T value, T failed) {
  Table& table = Table::Get();
  Lock lock(table.Lock());
  Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
  if (dc == nullptr) return failed;
  T previous = dc->*field;
  dc->*field = value;
  return previous;
}

}  // namespace

COLORREF SetTextColor(HDC hdc, COLORREF color) { return SwapDcField(hdc, &Dc::textColor, color, CLR_INVALID); }

COLORREF SetBkColor(HDC hdc, COLORREF color) { return SwapDcField(hdc, &Dc::bkColor, color, CLR_INVALID); }

int SetBkMode(HDC hdc, int mode) {
  // Checked before the swap, so this setter stores no other mode; 0 is also the answer for a bad
  // handle.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return SwapDcField(hdc, &Dc::bkMode, mode, 0);
}
