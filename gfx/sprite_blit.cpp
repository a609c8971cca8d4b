// The clipped colour-keyed copy between two surfaces' pixel memory, and sprite strips.
#include <algorithm>
#include <climits>

#include "gfx/dib_surface.h"

namespace {

// Coordinates are worked in 64 bits and stored back clamped, so no origin or size a
// caller passes can overflow; in range the results are the plain int ones.
int Clamp(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

enum Pair { PAIR_NONE, PAIR_24_FROM_24, PAIR_8_FROM_8, PAIR_24_FROM_8 };

Pair PairOf(int nDestFormat, int nSourceFormat) {
  if (nDestFormat == FORMAT_24BPP && nSourceFormat == FORMAT_24BPP) return PAIR_24_FROM_24;
  if (nDestFormat == FORMAT_8BPP && nSourceFormat == FORMAT_8BPP) return PAIR_8_FROM_8;
  if (nDestFormat == FORMAT_24BPP && nSourceFormat == FORMAT_8BPP) return PAIR_24_FROM_8;
  return PAIR_NONE;
}

}  // namespace

BOOL CDibSurface::Clip(CDibSurface* pDest, int* dx, int* dy, int* sx, int* sy, int* w, int* h) {
  if (pDest == nullptr || !pDest->m_bValid || !m_bValid || *w <= 0 || *h <= 0) return FALSE;
  long long x = *dx, y = *dy, u = *sx, v = *sy, cx = *w, cy = *h;
  if (x < 0) u -= x, cx += x, x = 0;  // destination, left and top
  if (y < 0) v -= y, cy += y, y = 0;
  if (u < 0) x -= u, cx += u, u = 0;  // source, left and top
  if (v < 0) y -= v, cy += v, v = 0;
  cx = std::min(cx, m_cx - u);  // right and bottom: the source, then the destination
  cy = std::min(cy, m_cy - v);
  cx = std::min(cx, pDest->m_cx - x);
  cy = std::min(cy, pDest->m_cy - y);
  *dx = Clamp(x), *dy = Clamp(y), *sx = Clamp(u), *sy = Clamp(v), *w = Clamp(cx), *h = Clamp(cy);
  return TRUE;
}

BOOL CDibSurface::BlitTransparent(CDibSurface* pDest, int dx, int dy, int sx, int sy, int w, int h, COLORREF crKey) {
  if (!Clip(pDest, &dx, &dy, &sx, &sy, &w, &h)) return FALSE;
  Pair pair = PairOf(pDest->m_nFormat, m_nFormat);
  if (pair == PAIR_NONE) return FALSE;

  int nTransparent = 0;
  RGBQUAD palette[256] = {};
  if (pair == PAIR_8_FROM_8 && !FindNearestIndex(crKey, &nTransparent)) return FALSE;
  if (pair == PAIR_24_FROM_8) GetDIBColorTable(m_dc.m_hDC, 0, 256, palette);
  if (w <= 0 || h <= 0) return TRUE;  // clipped away: nothing to draw
  if (m_pBits == nullptr || pDest->m_pBits == nullptr) return FALSE;

  const int nSourceStep = s_nBytesPerPixel[m_nFormat];
  const int nDestStep = s_nBytesPerPixel[pDest->m_nFormat];
  for (int r = 0; r < h; ++r) {
    const BYTE* s = GetScanLine(sy + r) + sx * nSourceStep;
    BYTE* d = pDest->GetScanLine(dy + r) + dx * nDestStep;
    switch (pair) {
      case PAIR_24_FROM_24:
        for (int i = 0; i < w; ++i, s += 3, d += 3) {
          // Stored order, blue lowest; a key with its top byte set matches nothing.
          if ((s[0] | (s[1] << 8) | (static_cast<COLORREF>(s[2]) << 16)) != crKey) {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
          }
        }
        break;
      case PAIR_8_FROM_8:
        for (int i = 0; i < w; ++i, ++s, ++d)
          if (*s != nTransparent) *d = *s;
        break;
      case PAIR_24_FROM_8:
        for (int i = 0; i < w; ++i, ++s, d += 3) {
          const RGBQUAD& e = palette[*s];
          COLORREF entry =
              e.rgbBlue | (e.rgbGreen << 8) | (e.rgbRed << 16) | (static_cast<COLORREF>(e.rgbReserved) << 24);
          if (entry != crKey) {
            d[0] = e.rgbBlue;
            d[1] = e.rgbGreen;
            d[2] = e.rgbRed;
          }
        }
        break;
      case PAIR_NONE: break;
    }
  }
  Win32NoteBitsWritten(pDest->m_hBitmap, dx, dy, w, h);
  return TRUE;
}

BOOL CDibSurface::DrawFrame(CDibSurface* pDest, int x, int y, int nFrame, int nCount, COLORREF crKey,
                            bool bHorizontal) {
  if (nCount == 0) return FALSE;  // no strip has no frames
  int nWidth = bHorizontal ? m_cx / nCount : m_cx;
  int nHeight = bHorizontal ? m_cy : m_cy / nCount;
  int sx = bHorizontal ? Clamp(static_cast<long long>(nWidth) * nFrame) : 0;
  int sy = bHorizontal ? 0 : Clamp(static_cast<long long>(nHeight) * nFrame);
  return BlitTransparent(pDest, x, y, sx, sy, nWidth, nHeight, crKey);
}
