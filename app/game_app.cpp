#include "app/game_app.h"

#include "app/game_dlg.h"

CGameApp theApp;

CGameApp::CGameApp() : CWinApp(nullptr) {}

CGameApp::~CGameApp() {}

BOOL CGameApp::InitInstance() {
  CGameDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();
  // The window is gone; FALSE ends the program instead of entering a message loop.
  return FALSE;
}
