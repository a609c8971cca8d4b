/*
 * Keeps one GDI handle per object, with Attach and Detach as the only ways this code moves it in
 * or out. CreateFont hands its new handle to Attach, and the destructor deletes what was not
 * detached.
 */
#include "afx/gdiobj.h"

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  if (hObject == nullptr || m_hObject != nullptr) return FALSE;
  m_hObject = hObject;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  m_hObject = nullptr;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // The member is emptied first, so even a refused deletion leaves the object holding nothing.
  return ::DeleteObject(Detach());
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return afx_detail::TemporaryFor<CGdiObject>(hObject); }

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename) {
  if (m_hObject != nullptr) return FALSE;  // one font per object; the one held stays
  // A failed creation yields NULL, which Attach turns into FALSE.
  return Attach(::CreateFontA(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic, bUnderline, cStrikeOut,
                              nCharSet, nOutPrecision, nClipPrecision, nQuality, nPitchAndFamily, lpszFacename));
}

CFont* CFont::FromHandle(HFONT hFont) { return afx_detail::TemporaryFor<CFont>(hFont); }
