// CDibSurface: a memory canvas, a DIB section selected into a memory DC. Drawn on through
// its DC (fills, text, pixels, block copies) and, row by row, directly in memory. The
// platform keeps track of where each surface is written, so that a surface copied whole
// onto another again and again copies only what changed; so whatever writes a surface's
// memory directly (through GetScanLine or m_pBits) announces it with Win32NoteBitsWritten,
// as the colour-keyed copy does.
#pragma once

#include "afx/cdc.h"
#include "win32api.h"

// Pixel format index.
enum {
  FORMAT_NONE = 0,  // any depth other than 4, 8 and 24 bits
  FORMAT_4BPP = 1,
  FORMAT_8BPP = 2,
  FORMAT_24BPP = 3,
};

class CDibSurface {
 public:
  // Indexed by the pixel format. Bytes per pixel is the step of the direct pixel copies,
  // 0 where they do not go (4-bit pixels share bytes).
  static constexpr int s_nBitsPerPixel[4] = {0, 4, 8, 24};
  static constexpr int s_nBytesPerPixel[4] = {0, 0, 1, 3};
  static constexpr int FORMAT_COUNT = 4;

  // The program's module, where LoadBitmap finds bitmaps; taken from the framework's
  // module state by the first surface constructed while it is unset.
  static HINSTANCE s_hInstance;

  // Bytes in one row: the pixels padded to a multiple of 4 bytes; 0 for a format index
  // outside the table.
  static int Stride(int nWidth, int nFormat);

  CDibSurface();
  ~CDibSurface();
  CDibSurface(const CDibSurface&) = delete;
  CDibSurface& operator=(const CDibSurface&) = delete;

  // Deletes the DC and then the bitmap; the result of deleting the bitmap, FALSE if none.
  // The surface is not valid afterwards.
  BOOL Release();
  BOOL Create(int nWidth, int nHeight, int nFormat, COLORREF crFill);
  BOOL LoadBitmap(UINT nID);
  BYTE* ReadInfo();
  BYTE* GetScanLine(int y);
  bool FindNearestIndex(COLORREF crColor, int* pIndex);

  // Inline: a frame draws each of its bullets with one.
  BOOL Blit(CDC* pDest, int dx, int dy, int sx, int sy, int w, int h) {
    if (pDest == nullptr || pDest->m_hDC == nullptr) return FALSE;
    return ::BitBlt(pDest->m_hDC, dx, dy, w, h, m_dc.m_hDC, sx, sy, SRCCOPY);
  }
  BOOL BlitAll(CDC* pDest, int x, int y) { return Blit(pDest, x, y, 0, 0, m_cx, m_cy); }
  BOOL BlitIfValid(CDibSurface* pDest, int dx, int dy, int sx, int sy, int w, int h);
  BOOL BlitAllIfValid(CDibSurface* pDest, int x, int y);

  // Colour-keyed copies (sprite_blit.cpp), called on the source.
  BOOL Clip(CDibSurface* pDest, int* dx, int* dy, int* sx, int* sy, int* w, int* h);
  BOOL BlitTransparent(CDibSurface* pDest, int dx, int dy, int sx, int sy, int w, int h, COLORREF crKey);
  BOOL DrawFrame(CDibSurface* pDest, int x, int y, int nFrame, int nCount, COLORREF crKey, bool bHorizontal);

  CDC m_dc;
  HBITMAP m_hBitmap;
  BYTE* m_pBits;
  bool m_bValid;
  int m_nFormat;
  int m_cx;
  int m_cy;
};
