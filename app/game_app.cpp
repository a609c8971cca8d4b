#include "app/game_app.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/game_dlg.h"
#include "error_line.h"
#ifdef _WIN32
#include "app/code_page_args.h"
#endif

CGameApp theApp;

namespace {

// What --help and --version print; 1 when it cannot be written (a closed or full output).
int Print(const std::string& text) {
  const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
  if (written) return 0;
  std::fputs("pellux: cannot write to the standard output\n", stderr);
  return 1;
}

}  // namespace

CGameApp::CGameApp() : CWinApp(nullptr) {}

CGameApp::~CGameApp() {}

bool CGameApp::ReadCommandLine() {
  std::string error;
#ifdef _WIN32
  const std::string refusal = CommandLineRefusal();
  if (!refusal.empty()) {
    Fail(refusal, 2);
    return false;
  }
#endif
  if (!ParseGameOptions(SplitCommandLine(m_lpCmdLine), std::getenv("PELLUX_SCALE"), &m_options, &error)) {
    Fail(error, 2);
    return false;
  }
  if (m_options.m_bHelp || m_options.m_bVersion) {
    m_nExitCode = Print(m_options.m_bHelp ? GameUsage() : GameVersion());
    return false;
  }
  // The platform presents the window scaled; it learns the factor from the environment,
  // as it would from a player's PELLUX_SCALE. On Windows, whose own window system knows
  // no such variable, the game window scales itself (CGameDlg::SetScale).
  if (m_options.m_nScale != 0) {
    SetEnvironmentVariableA("PELLUX_SCALE", std::to_string(m_options.m_nScale).c_str());
  }
  return true;
}

BOOL CGameApp::InitInstance() {
  if (!ReadCommandLine()) return FALSE;
  CGameDlg dlg;
  dlg.SetScale(m_options.m_nScale);
  // A recording that cannot be made, or one that cannot be played, is refused before
  // the window opens.
  std::string error;
  if ((!m_options.m_strRecord.empty() && !dlg.RecordTo(m_options.m_strRecord, &error)) ||
      (!m_options.m_strReplay.empty() && !dlg.ReplayFrom(m_options.m_strReplay, &error))) {
    Fail(error, 2);
    return FALSE;
  }
  m_pMainWnd = &dlg;
  const INT_PTR nResult = dlg.DoModal();
  if (!dlg.FinishRun(nResult != -1, &error)) Fail(error, 1);
  // The window is gone; FALSE ends the program instead of entering a message loop.
  return FALSE;
}

void CGameApp::Fail(const std::string& message, int nExitCode) {
  if (!message.empty()) {
    PrintErrorLine(std::string(m_pszExeName != nullptr ? m_pszExeName : "pellux") + ": " + message);
  }
  m_nExitCode = nExitCode;
}

int CGameApp::ExitInstance() { return m_nExitCode; }
