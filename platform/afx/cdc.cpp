/*
 * Wraps the platform's drawing calls around the one DC handle a CDC holds, mostly by passing m_hDC
 * straight through. Ownership runs through Attach and Detach: creation ends in Attach, deletion
 * starts with Detach, and the destructor deletes whatever is still held. Handles the platform
 * hands back from a selection are returned as pooled temporaries, so callers must not treat them
 * as owned.
 */
#include "afx/cdc.h"

#include <algorithm>
#include <climits>

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr || m_hDC != nullptr) return FALSE;
  m_hDC = hDC;
  return TRUE;
}

HDC CDC::Detach() {
  HDC hDC = m_hDC;
  m_hDC = nullptr;
  return hDC;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detach clears m_hDC before the platform call, so a later DeleteDC or the destructor finds
  // nothing and cannot delete the same handle twice.
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
  // Tested before creating: Attach would also refuse, but by then the new DC would exist with no
  // owner.
  if (m_hDC != nullptr) return FALSE;
  return Attach(::CreateCompatibleDC(pDC != nullptr ? pDC->m_hDC : nullptr));
}

CDC* CDC::FromHandle(HDC hDC) { return afx_detail::TemporaryFor<CDC>(hDC); }

CFont* CDC::SelectObject(CFont* pFont) {
  if (pFont == nullptr) return nullptr;
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, pFont->m_hObject)));
}

CGdiObject* CDC::SelectGdiObject(HDC hDC, HGDIOBJ h) { return CGdiObject::FromHandle(::SelectObject(hDC, h)); }

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr) {
  // For example, x = 2147483000 with cx = 1000 ends at 2147483647 instead of wrapping to a
  // negative edge.
  auto end = [](int from, int size) {  // no overflow, however far the rectangle reaches
    return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(from) + size, INT_MIN, INT_MAX));
  };
  RECT rect{x, y, end(x, cx), end(y, cy)};
  FillSolidRect(&rect, clr);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr) {
  // The framework does this with the background colour and an opaque ExtTextOut; a
  // brush gives the same pixels here. Like there, the background colour is left set.
  if (lpRect == nullptr) return;
  ::SetBkColor(m_hDC, clr);
  // FillRect takes the brush as an argument, so it is never selected into the DC and can be
  // deleted straight after.
  HBRUSH brush = ::CreateSolidBrush(clr);
  ::FillRect(m_hDC, lpRect, brush);
  ::DeleteObject(brush);
}

COLORREF CDC::SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }

COLORREF CDC::SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }

int CDC::SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }

int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
  return ::DrawTextA(m_hDC, lpszString, nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat) {
  return DrawText(static_cast<LPCTSTR>(str), str.GetLength(), lpRect, nFormat);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC != nullptr ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
