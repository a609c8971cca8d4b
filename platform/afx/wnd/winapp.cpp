// CWinApp and AfxWinMain: the one application object and the program's start and end.
#include "afx/winapp.h"

#include <cstdio>

#include "afx/dialog.h"

namespace {

CWinApp* the_app = nullptr;
std::string program_path;

// Windows takes either slash in a path, and gives the program's own with backslashes.
#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// The program's file name without its directory, and on Windows without its ".exe" (in any
// case), as the framework names it: the messages read "pellux: ..." on every system.
std::string ProgramName() {
  const std::string& path = program_path;
  const size_t slash = path.find_last_of(kSeparators);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
#ifdef _WIN32
  constexpr char kExtension[] = ".exe";
  constexpr size_t kLength = sizeof kExtension - 1;
  if (name.size() > kLength) {
    bool same = true;
    for (size_t i = 0; i < kLength; ++i) {
      const char c = name[name.size() - kLength + i];
      same = same && (c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c) == kExtension[i];
    }
    if (same) name.resize(name.size() - kLength);
  }
#endif
  return name.empty() ? std::string("pellux") : name;
}

}  // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  if (lpszAppName != nullptr) m_strAppName = lpszAppName;
  m_pszAppName = lpszAppName != nullptr ? m_strAppName.c_str() : nullptr;
  if (the_app == nullptr) the_app = this;
}

CWinApp::~CWinApp() {
  if (the_app == this) the_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  MSG msg;
  while (::GetMessageA(&msg, nullptr, 0, 0) > 0) {
    CWnd* target = CWnd::FromHandlePermanent(msg.hwnd);
    if (target != nullptr && target->PreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  return ExitInstance();
}

int CWinApp::ExitInstance() { return 0; }

CWinApp* AfxGetApp() { return the_app; }

void AfxSetProgramPath(LPCTSTR lpszPath) { program_path = lpszPath != nullptr ? lpszPath : ""; }

int AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
  const std::string name = ProgramName();
  CWinApp* app = AfxGetApp();
  if (app == nullptr) {
    std::fprintf(stderr, "%s: the program has no application object\n", name.c_str());
    return 1;
  }
  app->m_hInstance = hInstance;
  app->m_lpCmdLine = lpCmdLine;
  app->m_nCmdShow = nCmdShow;
  app->m_strExeName = name;
  app->m_pszExeName = app->m_strExeName.c_str();
  if (app->m_pszAppName == nullptr) app->m_pszAppName = app->m_pszExeName;

  AfxClearDialogError();
  int status;
  if (app->InitInstance()) {
    status = app->Run();
  } else {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    status = app->ExitInstance();
  }
  // A window that could not be opened ends the program with a reason, not silently.
  const char* reason = AfxGetDialogError();
  if (reason != nullptr && *reason != '\0') {
    std::fprintf(stderr, "%s: cannot open a window: %s\n", name.c_str(), reason);
    return 1;
  }
  return status;
}
