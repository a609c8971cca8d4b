// A program made of nothing but its application object: main() comes from pellux_afxmain.
#include "afx/afxwin.h"
#include "resource.h"

class ProbeApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    CDialog dlg(IDD_GAME);
    m_pMainWnd = &dlg;
    dlg.DoModal();
    return FALSE;
  }
};

ProbeApp theApp;
