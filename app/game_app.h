// CGameApp: the application; runs the game window modally and ends when it closes.
#pragma once

#include "afx/afxwin.h"

class CGameApp : public CWinApp {
 public:
  CGameApp();
  ~CGameApp() override;

  BOOL InitInstance() override;
};

extern CGameApp theApp;
