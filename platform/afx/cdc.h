// CDC: a device context held by an object, deleted with it unless detached first.
#pragma once

#include "afx/cstring.h"
#include "afx/gdiobj.h"
#include "win32api.h"

class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // FALSE if hDC is NULL or this object already holds a DC.
  BOOL Attach(HDC hDC);
  HDC Detach();
  BOOL DeleteDC();
  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }

  // A memory DC compatible with pDC (or with the screen for NULL), attached to this object.
  BOOL CreateCompatibleDC(CDC* pDC);

  // A temporary wrapper for a DC no object here owns: it never deletes the DC, and it
  // stays valid (though it may come to wrap another DC) until the thread ends.
  // Temporaries are reused round robin from a small per-thread pool.
  static CDC* FromHandle(HDC hDC);

  // Selects the font and returns the one it replaced, as a temporary; NULL on failure.
  CFont* SelectObject(CFont* pFont);
  static CGdiObject* SelectGdiObject(HDC hDC, HGDIOBJ h);

  void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
  void FillSolidRect(LPCRECT lpRect, COLORREF clr);
  COLORREF SetTextColor(COLORREF crColor);
  COLORREF SetBkColor(COLORREF crColor);
  int SetBkMode(int nBkMode);
  int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  COLORREF SetPixel(int x, int y, COLORREF crColor);
  COLORREF SetPixel(POINT point, COLORREF crColor);
  COLORREF GetPixel(int x, int y) const;

  HDC m_hDC = nullptr;
};

inline HDC& TemporaryHandle(CDC& dc) { return dc.m_hDC; }
