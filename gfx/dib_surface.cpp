#include "gfx/dib_surface.h"

#include <cstring>

#include "afx/module.h"

HINSTANCE CDibSurface::s_hInstance = nullptr;

namespace {

bool KnownFormat(int nFormat) { return nFormat > FORMAT_NONE && nFormat < CDibSurface::FORMAT_COUNT; }

// A BITMAPINFO with room for the largest colour table.
struct BitmapInfo256 {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[256];
};

// A blank palettised surface starts with a grey ramp, so it can show something (the
// 24-bit surfaces the game makes take no table).
void FillGreyRamp(RGBQUAD* colors, int count) {
  for (int i = 0; i < count; ++i) {
    BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
    colors[i] = RGBQUAD{v, v, v, 0};
  }
}

}  // namespace

int CDibSurface::Stride(int nWidth, int nFormat) {
  if (nFormat < 0 || nFormat >= FORMAT_COUNT) return 0;
  unsigned bits = static_cast<unsigned>(nWidth) * static_cast<unsigned>(s_nBitsPerPixel[nFormat]);
  return static_cast<int>(((bits + 31) >> 5) << 2);
}

CDibSurface::CDibSurface()
    : m_hBitmap(nullptr), m_pBits(nullptr), m_bValid(false), m_nFormat(FORMAT_NONE), m_cx(0), m_cy(0) {
  if (s_hInstance == nullptr) s_hInstance = AfxGetModuleState()->m_hCurrentInstanceHandle;
}

CDibSurface::~CDibSurface() { Release(); }

BOOL CDibSurface::Release() {
  m_dc.DeleteDC();
  BOOL bResult = FALSE;
  if (m_hBitmap != nullptr) bResult = DeleteObject(m_hBitmap);
  // Nothing of the old bitmap may be reached through a released surface.
  m_hBitmap = nullptr;
  m_pBits = nullptr;
  m_bValid = false;
  return bResult;
}

BOOL CDibSurface::Create(int nWidth, int nHeight, int nFormat, COLORREF crFill) {
  Release();
  int nBits = nFormat >= 0 && nFormat < FORMAT_COUNT ? s_nBitsPerPixel[nFormat] : 0;
  BitmapInfo256 info;
  std::memset(&info, 0, sizeof info);
  BITMAPINFOHEADER& header = info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = nWidth;
  header.biHeight = nHeight;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(nBits);
  header.biCompression = BI_RGB;
  header.biSizeImage = static_cast<DWORD>(nHeight) * static_cast<DWORD>(Stride(nWidth, nFormat));
  header.biXPelsPerMeter = 3790;
  header.biYPelsPerMeter = 3780;
  header.biClrUsed = 0;
  header.biClrImportant = 0;
  if (nBits == 4 || nBits == 8) FillGreyRamp(info.bmiColors, 1 << nBits);

  HDC hTempDC = CreateCompatibleDC(nullptr);
  void* pBits = nullptr;
  m_hBitmap = CreateDIBSection(hTempDC, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pBits, nullptr, 0);
  m_pBits = static_cast<BYTE*>(pBits);
  // A surface is valid only with a DC of its own, so running out of DCs fails too.
  if (m_hBitmap == nullptr || !m_dc.Attach(CreateCompatibleDC(nullptr))) {
    Release();
    if (hTempDC != nullptr) DeleteDC(hTempDC);
    return FALSE;
  }
  CDC::SelectGdiObject(m_dc.m_hDC, m_hBitmap);
  // A new DIB section's pixels are zero bytes, which at 24 bits is black already: a black
  // surface is left as it came, its memory untouched until something draws on it.
  if (nBits != 24 || crFill != RGB(0, 0, 0)) m_dc.FillSolidRect(0, 0, nWidth, nHeight, crFill);
  m_nFormat = nFormat;
  m_cx = nWidth;
  m_cy = nHeight;
  Win32TrackBitsWrites(m_hBitmap);  // without memory for it, copies of the surface are whole
  m_bValid = true;
  if (hTempDC != nullptr) DeleteDC(hTempDC);
  return TRUE;
}

BOOL CDibSurface::LoadBitmap(UINT nID) {
  Release();
  m_hBitmap = static_cast<HBITMAP>(
      LoadImageA(s_hInstance, MAKEINTRESOURCE(nID), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
  if (m_hBitmap == nullptr) return FALSE;
  if (!m_dc.Attach(CreateCompatibleDC(nullptr))) {
    Release();
    return FALSE;
  }
  CDC::SelectGdiObject(m_dc.m_hDC, m_hBitmap);
  ReadInfo();
  Win32TrackBitsWrites(m_hBitmap);
  m_bValid = true;
  return TRUE;
}

BYTE* CDibSurface::ReadInfo() {
  BITMAP bm;
  if (GetObjectA(m_hBitmap, sizeof bm, &bm) == 0) {
    m_pBits = nullptr;
    return nullptr;
  }
  m_pBits = static_cast<BYTE*>(bm.bmBits);
  switch (bm.bmBitsPixel) {
    case 4: m_nFormat = FORMAT_4BPP; break;
    case 8: m_nFormat = FORMAT_8BPP; break;
    case 24: m_nFormat = FORMAT_24BPP; break;
    default: m_nFormat = FORMAT_NONE;
  }
  m_cx = bm.bmWidth;
  m_cy = bm.bmHeight;
  return m_pBits;
}

BYTE* CDibSurface::GetScanLine(int y) {
  if (!m_bValid || y < 0 || y >= m_cy || !KnownFormat(m_nFormat)) return nullptr;
  if (m_pBits == nullptr) return nullptr;  // the platform could not describe the bitmap
  return m_pBits + static_cast<ptrdiff_t>(Stride(m_cx, m_nFormat)) * (m_cy - 1 - y);
}

bool CDibSurface::FindNearestIndex(COLORREF crColor, int* pIndex) {
  if (!m_bValid || m_nFormat != FORMAT_8BPP || pIndex == nullptr) return false;
  int red = crColor & 0xFF, green = (crColor >> 8) & 0xFF, blue = (crColor >> 16) & 0xFF;
  RGBQUAD palette[256] = {};
  GetDIBColorTable(m_dc.m_hDC, 0, 256, palette);
  int best = 0x30000;  // above 3 * 255^2, so entry 0 always takes the lead
  int result = 0;
  for (int i = 0; i < 256; ++i) {
    int dg = green - palette[i].rgbGreen, dr = red - palette[i].rgbRed, db = blue - palette[i].rgbBlue;
    int d = dg * dg + dr * dr + db * db;
    if (d < best) {
      best = d;
      result = i;
    }
  }
  *pIndex = result;
  return true;
}

BOOL CDibSurface::BlitIfValid(CDibSurface* pDest, int dx, int dy, int sx, int sy, int w, int h) {
  if (pDest == nullptr || !pDest->m_bValid || !m_bValid) return FALSE;
  return Blit(&pDest->m_dc, dx, dy, sx, sy, w, h);
}

BOOL CDibSurface::BlitAllIfValid(CDibSurface* pDest, int x, int y) {
  return BlitIfValid(pDest, x, y, 0, 0, m_cx, m_cy);
}
