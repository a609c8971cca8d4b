// CWinApp and the framework's start-up: the program defines one CWinApp object at file
// scope; AfxWinMain finds it and runs its InitInstance.
#pragma once

#include <string>

#include "afx/wnd.h"

class CWinApp {
 public:
  // Registers this object as the program's one application.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // FALSE ends the program at once (after ExitInstance); TRUE runs Run.
  virtual BOOL InitInstance();
  // The message loop until WM_QUIT or until no window is left; then ExitInstance.
  virtual int Run();
  // The program's exit status.
  virtual int ExitInstance();

  CWnd* m_pMainWnd = nullptr;
  LPCTSTR m_pszAppName = nullptr;  // the name given, else the program's name
  LPCTSTR m_pszExeName = nullptr;  // the program's file name without its directory
  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = 0;

 private:
  friend int AfxWinMain(HINSTANCE, HINSTANCE, LPTSTR, int);
  std::string m_strAppName;
  std::string m_strExeName;
};

CWinApp* AfxGetApp();

// Sets the application up, calls InitInstance, and returns the exit status: 1, with
// "<program>: cannot open a window: <reason>" on stderr, when a window could not be
// opened; otherwise what ExitInstance returns.
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);

// Platform extension: the program's path as started (argv[0]); its last part is the
// program's name. The entry point sets it before AfxWinMain.
void AfxSetProgramPath(LPCTSTR lpszPath);
