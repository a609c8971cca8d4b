// CDialog: the window from the template resource, the modal loop, OK and Cancel.
#include "afx/dialog.h"

#include <string>

#include "afx/module.h"
#include "win32api.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

namespace {

std::string TemplateName(LPCTSTR name) {
  if (IS_INTRESOURCE(name)) return std::to_string(reinterpret_cast<UINT_PTR>(name));
  return name == nullptr ? std::string("(none)") : std::string("\"") + name + "\"";
}

// Why the last dialog could not open its window, for AfxWinMain to report.
std::string dialog_error;

// The system's text for an error code, without its line end.
std::string SystemMessage(DWORD code) {
  char text[512];
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                  sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
  if (length == 0) return "error " + std::to_string(code);
  return std::string(text, length);
}

// While CDialog::DefWindowProc hands a message to DefDlgProcA, which calls the dialog
// procedure first, AfxDlgProc leaves that message to the default handling.
struct DefaultCall {
  HWND hWnd;
  UINT message;
};
thread_local DefaultCall in_default = {nullptr, 0};

}  // namespace

const char* AfxGetDialogError() { return dialog_error.c_str(); }

void AfxClearDialogError() { dialog_error.clear(); }

INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr) return -1;  // already running
  HINSTANCE module = AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG);
  HRSRC info = module == nullptr ? nullptr : FindResourceA(module, m_lpszTemplateName, RT_DIALOG);
  const auto* bytes = static_cast<const BYTE*>(info == nullptr ? nullptr : LockResource(LoadResource(module, info)));
  if (bytes == nullptr) {
    dialog_error = "there is no dialog template " + TemplateName(m_lpszTemplateName);
    return -1;
  }

  dialog_error.clear();
  m_nModalResult = -1;
  m_bContinueModal = true;
  HWND parent = m_pParentWnd == nullptr ? nullptr : m_pParentWnd->m_hWnd;
  // WM_INITDIALOG attaches this object and calls OnInitDialog before the window shows.
  ::SetLastError(0);
  if (::CreateDialogIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(bytes), parent, AfxDlgProc,
                                   reinterpret_cast<LPARAM>(this)) == nullptr) {
    const DWORD code = ::GetLastError();
    Detach();  // the window could not be made, or ended itself while starting
    if (!m_bContinueModal) return m_nModalResult;
    dialog_error = code != 0 ? SystemMessage(code) : std::string("the window could not be created");
    return -1;
  }
  // A modal dialog is shown even if its template does not say WS_VISIBLE.
  if (m_bContinueModal) {
    ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
    RunModalLoop();
  }
  // Hidden first, then destroyed: WM_DESTROY (OnDestroy) runs while the window exists,
  // WM_NCDESTROY detaches it.
  if (m_hWnd != nullptr) {
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::DestroyWindow(m_hWnd);
    Detach();  // in case the system sent the dialog procedure no WM_NCDESTROY
  }
  return m_nModalResult;
}

void CDialog::RunModalLoop() {
  MSG msg;
  while (m_bContinueModal && m_hWnd != nullptr) {
    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {  // WM_QUIT: the dialog ends and the quit goes on to the outer loop
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      m_nModalResult = -1;
      return;
    }
    if (got < 0) {  // the window is gone and nothing can arrive
      m_nModalResult = -1;
      return;
    }
    if (msg.hwnd == m_hWnd && PreTranslateMessage(&msg)) continue;
    if (::IsDialogMessageA(m_hWnd, &msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

BOOL CDialog::OnInitDialog() { return TRUE; }

void CDialog::EndDialog(int nResult) {
  m_nModalResult = nResult;
  m_bContinueModal = false;
  if (m_hWnd != nullptr) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_INITDIALOG) return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  *pResult = OnInitDialog();
  return TRUE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK: OnOK(); return TRUE;
    case IDCANCEL: OnCancel(); return TRUE;
    default: return CWnd::OnCommand(wParam, lParam);
  }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const DefaultCall outer = in_default;
  in_default = {m_hWnd, message};
  const LRESULT result = ::DefDlgProcA(m_hWnd, message, wParam, lParam);
  in_default = outer;
  return result;
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd == in_default.hWnd && message == in_default.message) return FALSE;
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    if (dialog == nullptr || !dialog->Attach(hWnd)) return FALSE;
  }
  CWnd* wnd = CWnd::FromHandlePermanent(hWnd);
  if (wnd == nullptr) return FALSE;
  BOOL handled = FALSE;
  const LRESULT result = AfxCallWndProc(wnd, hWnd, message, wParam, lParam, &handled);
  if (!handled) return FALSE;
  if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON) return result;
  ::SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, result);
  return TRUE;
}
