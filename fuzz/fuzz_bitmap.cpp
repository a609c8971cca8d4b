// The bitmap loader on arbitrary bytes: an RT_BITMAP resource as a packed DIB. Whatever
// the parser accepts must be a bitmap whose every pixel byte is there, that GetObjectA
// describes and that BitBlt can copy from and to in every direction.
#include <cstdint>
#include <cstdlib>

#include "canvas.h"
#include "win32/gdi.h"

namespace {

// Reads every byte the bitmap claims, so that a short pixel block shows under ASan.
unsigned Touch(const BITMAP& bm) {
  const volatile BYTE* p = static_cast<const BYTE*>(bm.bmBits);
  unsigned sum = 0;
  size_t bytes = static_cast<size_t>(bm.bmWidthBytes) * static_cast<size_t>(bm.bmHeight);
  for (size_t i = 0; i < bytes; ++i) sum += p[i];
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  HBITMAP bitmap = Win32CreateBitmapFromPackedDib(data, static_cast<DWORD>(size));
  if (bitmap == nullptr) return 0;

  BITMAP bm{};
  if (GetObjectA(bitmap, sizeof bm, &bm) == 0) abort();  // a bitmap it cannot describe
  if (bm.bmWidth <= 0 || bm.bmHeight <= 0 || bm.bmBits == nullptr || bm.bmWidthBytes <= 0) abort();
  Touch(bm);

  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  if (old == nullptr) abort();
  Canvas target(37, 23);  // made for each input and deleted with it
  HDC canvas = target.dc;
  // Whole, clipped at every edge, and back the other way.
  BitBlt(canvas, 0, 0, bm.bmWidth, bm.bmHeight, dc, 0, 0, SRCCOPY);
  BitBlt(canvas, -3, 5, 40, 30, dc, -2, -7, SRCCOPY);
  BitBlt(canvas, 30, 20, 16, 16, dc, bm.bmWidth - 4, bm.bmHeight - 4, SRCCOPY);
  BitBlt(dc, 1, 1, 37, 23, canvas, 0, 0, SRCCOPY);
  RGBQUAD table[256];
  GetDIBColorTable(dc, 0, 256, table);
  GetPixel(dc, bm.bmWidth - 1, 0);
  SetPixel(dc, 0, bm.bmHeight - 1, RGB(1, 2, 3));

  SelectObject(dc, old);
  DeleteDC(dc);
  if (!DeleteObject(bitmap)) abort();
  return 0;
}
