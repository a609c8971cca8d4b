#include "afx/paintdc.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr) {
  Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
  // The paint DC belongs to the window; EndPaint gives it back, CDC must not delete it.
  if (Detach() != nullptr) ::EndPaint(m_hWnd, &m_ps);
}
