// CPaintDC: the paint DC of a window, from BeginPaint in the constructor to EndPaint in
// the destructor.
#pragma once

#include "afx/cdc.h"
#include "afx/wnd.h"

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps;

 protected:
  HWND m_hWnd;
};
