// CWnd: the handle map, the message map walk, and the thin wrappers over USER calls.
#include "afx/wnd.h"

#include <mutex>
#include <unordered_map>

#include "afx/winapp.h"

namespace {

// Windows and their objects. The window's thread attaches and detaches; other threads
// only look up through m_hWnd and never need the map.
std::mutex map_mutex;
// Holds a handle only between Attach and Detach, at most one object per handle.
std::unordered_map<HWND, CWnd*> permanent;

// The message being handled on this thread, for Default().
thread_local MSG current_message = {};

}  // namespace

// Detaching comes before DestroyWindow, so the messages sent during destruction find no object
// here and cannot reach one that is half destroyed.
CWnd::~CWnd() {
  // AfxWinMain may still call DestroyWindow through m_pMainWnd after a failed InitInstance, so the
  // pointer must not outlive the object.
  if (CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  // A window that outlives its object gets no more messages routed to it, then goes.
  if (HWND hWnd = Detach(); hWnd != nullptr) ::DestroyWindow(hWnd);
}

// The lock covers the lookup only; the returned pointer stays valid just as long as its owner
// keeps the object.
CWnd* CWnd::FromHandlePermanent(HWND hWnd) {
  std::lock_guard lock(map_mutex);
  auto it = permanent.find(hWnd);
  return it == permanent.end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND hWndNew) {
  if (hWndNew == nullptr || m_hWnd != nullptr) return FALSE;
  std::lock_guard lock(map_mutex);
  // emplace refuses a handle that already has an object, and m_hWnd is set only after it succeeds,
  // so a failed Attach changes nothing.
  if (!permanent.emplace(hWndNew, this).second) return FALSE;
  m_hWnd = hWndNew;
  return TRUE;
}

// Gives up the handle without destroying the window. A second call returns null, so
// CDialog::DoModal can call it after WM_NCDESTROY has already detached the object.
HWND CWnd::Detach() {
  HWND hWnd = m_hWnd;
  if (hWnd != nullptr) {
    std::lock_guard lock(map_mutex);
    permanent.erase(hWnd);
  }
  m_hWnd = nullptr;
  return hWnd;
}

CDC* CWnd::GetDC() {
  HDC hDC = ::GetDC(m_hWnd);
  return hDC == nullptr ? nullptr : CDC::FromHandle(hDC);
}

int CWnd::ReleaseDC(CDC* pDC) { return pDC == nullptr ? 0 : ::ReleaseDC(m_hWnd, pDC->m_hDC); }

void CWnd::GetWindowRect(LPRECT lpRect) const { ::GetWindowRect(m_hWnd, lpRect); }

void CWnd::GetClientRect(LPRECT lpRect) const { ::GetClientRect(m_hWnd, lpRect); }

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  HWND after = pWndInsertAfter == nullptr ? HWND_TOP : pWndInsertAfter->m_hWnd;
  return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

BOOL CWnd::ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::DestroyWindow() { return m_hWnd == nullptr ? FALSE : ::DestroyWindow(m_hWnd); }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// DefWindowProc is virtual: for a CDialog this ends in DefDlgProcA, not DefWindowProcA.
LRESULT CWnd::Default() {
  return DefWindowProc(current_message.message, current_message.wParam, current_message.lParam);
}

void CWnd::OnPaint() { Default(); }

void CWnd::OnDestroy() { Default(); }

HCURSOR CWnd::OnQueryDragIcon() { return reinterpret_cast<HCURSOR>(Default()); }

void CWnd::OnKillFocus(CWnd*) { Default(); }

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

// The root of each chain: its null pfnGetBaseMap ends the walk in OnWndMsg.
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, AfxSig_end, {nullptr}}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  *pResult = 0;
  if (message == WM_COMMAND) return OnCommand(wParam, lParam);
  // The walk starts at the most derived table and the first match wins. CDialog's own table is
  // empty, so its walk goes straight on to CWnd's.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->nSig != AfxSig_end; ++entry) {
      if (entry->nMessage != message) continue;
      switch (entry->nSig) {
        case AfxSig_vv: (this->*entry->pfn.pfn_vv)(); return TRUE;
        case AfxSig_hv: *pResult = reinterpret_cast<LRESULT>((this->*entry->pfn.pfn_hv)()); return TRUE;
        // A wParam of 0 gives the handler NULL, since Attach never stores a null handle.
        case AfxSig_vW: (this->*entry->pfn.pfn_vW)(FromHandlePermanent(reinterpret_cast<HWND>(wParam))); return TRUE;
        default: return FALSE;
      }
    }
  }
  return FALSE;
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled) {
  // A handler can send another message and re-enter here on the same thread. Without the restore,
  // a WM_PAINT handler calling Default after such a send would pass on the inner message.
  const MSG outer = current_message;
  current_message = MSG{hWnd, nMsg, wParam, lParam, 0, {0, 0}};
  LRESULT result = 0;
  *pHandled = pWnd->OnWndMsg(nMsg, wParam, lParam, &result);
  current_message = outer;
  // Runs after the handlers, which still need m_hWnd. PostNcDestroy comes last and sees a null
  // m_hWnd; pWnd is not touched after it.
  if (nMsg == WM_NCDESTROY) {
    pWnd->Detach();
    pWnd->PostNcDestroy();
  }
  return result;
}
