// DIB sections: making them, describing them, their colour tables.
#include <algorithm>
#include <cstring>

#include "objects.h"
#include "win32/gdi.h"

using namespace w32gdi;

namespace {

using Lock = TableLock;

Bitmap* SelectedBitmap(HDC hdc) {
  Dc* dc = Table::Get().Find<Dc>(hdc, Kind::kDc);
  return dc != nullptr ? dc->bitmap : nullptr;
}

}  // namespace

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
  if (ppvBits != nullptr) *ppvBits = nullptr;
  if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) return nullptr;
  const BITMAPINFOHEADER& header = pbmi->bmiHeader;
  if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1) return nullptr;
  // Only bottom-up sections: every row address in the system assumes them.
  if (header.biWidth <= 0 || header.biHeight <= 0) return nullptr;

  // What follows the header is read as bytes: the caller's table may be longer than
  // the one entry BITMAPINFO declares.
  const BYTE* after = reinterpret_cast<const BYTE*>(pbmi) + sizeof(BITMAPINFOHEADER);
  PixelFormat format;
  if (header.biCompression == BI_BITFIELDS) {
    uint32_t masks[3];
    std::memcpy(masks, after, sizeof masks);
    if (!PixelFormat::Make(header.biBitCount, masks, &format) || format.Palettised()) return nullptr;
  } else if (header.biCompression != BI_RGB || !PixelFormat::Make(header.biBitCount, nullptr, &format)) {
    return nullptr;
  }

  std::unique_ptr<Bitmap> bitmap = NewBitmap(format, header.biWidth, header.biHeight);
  if (!bitmap) return nullptr;
  if (format.Palettised()) {
    uint32_t entries = static_cast<uint32_t>(format.PaletteSize());
    if (header.biClrUsed != 0) entries = std::min<uint32_t>(entries, header.biClrUsed);
    std::memcpy(bitmap->palette.data(), after, entries * sizeof(RGBQUAD));
  }
  void* bits = bitmap->bits;
  auto handle = static_cast<HBITMAP>(AddLocked(std::move(bitmap)));
  if (handle != nullptr && ppvBits != nullptr) *ppvBits = bits;
  return handle;
}

int GetObjectA(HANDLE h, int c, LPVOID pv) {
  Table& table = Table::Get();
  Lock lock(table.Lock());
  auto* bitmap = table.Find<Bitmap>(h, Kind::kBitmap);
  if (bitmap == nullptr) return 0;
  if (pv == nullptr) return sizeof(BITMAP);
  if (c < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP info{};
  info.bmType = 0;
  info.bmWidth = bitmap->width;
  info.bmHeight = bitmap->height;
  info.bmWidthBytes = bitmap->stride;
  info.bmPlanes = 1;
  info.bmBitsPixel = static_cast<WORD>(bitmap->format.bpp);
  info.bmBits = bitmap->bits;
  std::memcpy(pv, &info, sizeof info);
  return sizeof(BITMAP);
}

namespace {

// Entries iStart.. of the palette of the bitmap selected into hdc, at most cEntries of
// them; NULL (with *count 0) when there are none. The caller holds the table's lock.
RGBQUAD* PaletteEntries(HDC hdc, UINT iStart, UINT cEntries, UINT* count) {
  *count = 0;
  Bitmap* bitmap = SelectedBitmap(hdc);
  if (bitmap == nullptr) return nullptr;
  UINT size = static_cast<UINT>(bitmap->format.PaletteSize());
  if (iStart >= size) return nullptr;
  *count = std::min(cEntries, size - iStart);
  return bitmap->palette.data() + iStart;
}

}  // namespace

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  if (prgbq == nullptr) return 0;
  Lock lock(Table::Get().Lock());
  UINT count;
  RGBQUAD* entries = PaletteEntries(hdc, iStart, cEntries, &count);
  if (entries != nullptr) std::memcpy(prgbq, entries, count * sizeof(RGBQUAD));
  return count;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  if (prgbq == nullptr) return 0;
  Lock lock(Table::Get().Lock());
  UINT count;
  RGBQUAD* entries = PaletteEntries(hdc, iStart, cEntries, &count);
  if (entries == nullptr) return count;
  std::memcpy(entries, prgbq, count * sizeof(RGBQUAD));
  // Every pixel of an index now changed may show another colour.
  if (WriteLog* log = SelectedBitmap(hdc)->log.get()) log->WroteAll();
  return count;
}

BOOL Win32TrackBitsWrites(HBITMAP hbm) {
  Lock lock(Table::Get().Lock());
  auto* bitmap = Table::Get().Find<Bitmap>(hbm, Kind::kBitmap);
  if (bitmap == nullptr || bitmap->bits == nullptr) return FALSE;
  if (!bitmap->log) {
    // Read once: a bitmap still all zero bytes (a new DIB section, black) is copied from as a fill.
    const BYTE* bits = bitmap->bits;
    const size_t bytes = static_cast<size_t>(bitmap->stride) * static_cast<size_t>(bitmap->height);
    const bool zero = std::all_of(bits, bits + bytes, [](BYTE b) { return b == 0; });
    bitmap->log = WriteLog::Make(bitmap->width, bitmap->height, zero);
  }
  return bitmap->log != nullptr;
}

void Win32NoteBitsWritten(HBITMAP hbm, int x, int y, int cx, int cy) {
  Lock lock(Table::Get().Lock());
  auto* bitmap = Table::Get().Find<Bitmap>(hbm, Kind::kBitmap);
  if (bitmap == nullptr || !bitmap->log) return;
  // Rows given from the top whichever way the bitmap stores them, as the GDI calls take them.
  bitmap->log->Wrote(x, y, int64_t{x} + cx, int64_t{y} + cy);
}
