// CGameApp: the application; reads the command line, runs the game window modally and
// ends when it closes.
#pragma once

#include "afx/afxwin.h"
#include <string>

#include "app/command_line.h"

class CGameApp : public CWinApp {
 public:
  CGameApp();
  ~CGameApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  // The options of this run, read by InitInstance before the window is made.
  CGameOptions m_options;

 private:
  // False when the run ends at the command line (--help, --version, a bad option), with
  // m_nExitCode set.
  bool ReadCommandLine();
  // Says what went wrong, if anything is to be said, and ends the run with nExitCode.
  void Fail(const std::string& message, int nExitCode);

  int m_nExitCode = 0;
};

extern CGameApp theApp;
