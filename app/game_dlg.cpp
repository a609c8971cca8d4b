#include "app/game_dlg.h"

#include <algorithm>
#include <cstdio>

#include "app/command_line.h"
#include "error_line.h"
#include "res/resource.h"
#include "win32api.h"

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 300;
constexpr UINT kTickMs = 30;

// The clock a recording reads through: the system's tick counter, as the game's clock
// reads it when nothing is installed.
uint32_t SystemClock() { return static_cast<uint32_t>(GetTickCount()); }

}  // namespace

BEGIN_MESSAGE_MAP(CGameDlg, CDialog)
ON_WM_PAINT()
ON_WM_QUERYDRAGICON()
ON_WM_DESTROY()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGameDlg::CGameDlg(CWnd* pParent)
    : CDialog(IDD_GAME, pParent), m_nTimerID(0), m_pacer(std::chrono::milliseconds(kTickMs)) {
  m_hIcon = LoadIconA(AfxFindResourceHandle(MAKEINTRESOURCE(IDI_GAME), RT_GROUP_ICON), MAKEINTRESOURCE(IDI_GAME));
}

CGameDlg::~CGameDlg() {}

BOOL CGameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  // Measure the frame the system put around the client area and keep it, so that the
  // client area itself becomes exactly the field's size.
  RECT rcWindow, rcClient;
  GetWindowRect(&rcWindow);
  GetClientRect(&rcClient);
  int cx = (rcWindow.right - rcWindow.left) - (rcClient.right - rcClient.left) + kClientWidth * m_nScale;
  int cy = (rcWindow.bottom - rcWindow.top) - (rcClient.bottom - rcClient.top) + kClientHeight * m_nScale;
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE);

  if (m_pRecorder) m_pRecorder->Install();
  if (m_pReplay) m_pReplay->Install();
  m_game.Setup(kClientWidth, kClientHeight);
  // Synchronous kill: timeKillEvent waits for a tick under way, so OnDestroy can stop
  // the timer before the window and the game go.
  m_nTimerID = timeSetEvent(kTickMs, kTickMs, TimerProc, reinterpret_cast<DWORD_PTR>(this),
                            TIME_PERIODIC | TIME_KILL_SYNCHRONOUS);
  return TRUE;
}

void CALLBACK CGameDlg::TimerProc(UINT, UINT, DWORD_PTR dwUser, DWORD_PTR, DWORD_PTR) {
  CGameDlg* pDlg = reinterpret_cast<CGameDlg*>(dwUser);
  // The pacer is the timer thread's alone: one callback runs at a time.
  if (pDlg->m_pacer.Due(CTickPacer::Clock::now())) pDlg->OnTimer(0);
}

void CGameDlg::OnTimer(UINT) {
  // Held from Update to ReleaseDC: no key or paint falls between a tick's update and
  // its frame.
  std::lock_guard<std::mutex> lock(m_lock);
  // A replay hands the game the tick's recorded keys first; past its end (or once it
  // has gone astray) the window stays on the last frame.
  if (m_pReplay && !m_pReplay->BeginTick(&m_game)) return;
  m_game.Update();
  HDC hDC = ::GetDC(m_hWnd);
  if (hDC != nullptr) {
    ScaleOnto(hDC);
    m_game.Render(CDC::FromHandle(hDC));
    ::ReleaseDC(m_hWnd, hDC);
  }
  EndTick();
}

void CGameDlg::EndTick() {
  if (m_pRecorder) m_pRecorder->EndTick(m_game);
  std::string problem;
  if (m_pReplay && !m_pReplay->EndTick(m_game, &problem)) {
    PrintErrorLine("pellux: " + problem);
    m_bReplayAstray = TRUE;
  }
}

BOOL CGameDlg::RecordTo(const std::string& path, std::string* error) {
  auto recorder = std::make_unique<CRecorder>(&SystemClock);
  if (!recorder->Create(path, error)) return FALSE;
  m_pRecorder = std::move(recorder);
  return TRUE;
}

BOOL CGameDlg::ReplayFrom(const std::string& path, std::string* error) {
  auto replay = std::make_unique<CReplay>();
  if (!replay->Load(path, error)) return FALSE;
  m_pReplay = std::move(replay);
  return TRUE;
}

BOOL CGameDlg::FinishRun(BOOL bWindowOpened, std::string* error) {
  if (m_pReplay) m_pReplay->Uninstall();
  if (!m_pRecorder) return !m_bReplayAstray;
  std::string problem;
  BOOL bWritten = m_pRecorder->Close(&problem);
  m_pRecorder.reset();
  if (!bWritten && bWindowOpened) *error = problem;
  return bWritten || !bWindowOpened;
}

BOOL CGameDlg::PreTranslateMessage(MSG* pMsg) {
  // Every key goes to the game and none to the dialog's own handling: Enter and Esc
  // never close the window, Tab moves no focus.
  // During a replay the recording plays the keys and the player's are ignored; system
  // keys (Alt+F4) are not among these and still close the window.
  if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) {
    if (!m_pReplay) OnPlayerKey(pMsg->message == WM_KEYDOWN, static_cast<UINT>(pMsg->wParam));
    return TRUE;
  }
  // A key let go while Alt is held comes as a system key: an arrow released on the way to
  // Alt+Tab or Alt+F4 would stay held in the game, the ship drifting on. The game hears
  // the release too, and the system's own handling of it goes on as before.
  if (pMsg->message == WM_SYSKEYUP && !m_pReplay) OnPlayerKey(false, static_cast<UINT>(pMsg->wParam));
  return CDialog::PreTranslateMessage(pMsg);
}

void CGameDlg::OnPlayerKey(bool bDown, UINT nChar) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (nChar < m_keysDown.size()) m_keysDown[nChar] = bDown;
  if (m_pRecorder) m_pRecorder->OnKey(bDown, nChar);
  if (bDown) {
    m_game.OnKeyDown(nChar);
  } else {
    m_game.OnKeyUp(nChar);
  }
}

void CGameDlg::OnKillFocus(CWnd* pNewWnd) {
  // Windows sends the release of a key held as the focus leaves to the window that has the
  // focus then: an arrow let go there would stay held in the game, the ship drifting on
  // until a bullet hits it. So the game hears each key it was told is down let go here,
  // and so does the recording. (The Linux window layer sends those releases before the
  // focus goes.)
  std::bitset<256> down;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    down = m_keysDown;
  }
  for (UINT nChar = 0; nChar < down.size(); ++nChar) {
    if (down[nChar]) OnPlayerKey(false, nChar);
  }
  CDialog::OnKillFocus(pNewWnd);
}

void CGameDlg::OnPaint() {
  CPaintDC dc(this);
  std::lock_guard<std::mutex> lock(m_lock);
  ScaleOnto(dc.GetSafeHdc());
  m_game.Paint(&dc);
}

#ifdef _WIN32
namespace {

// The factor the DPI the system tells the game asks for: whole multiples of 96, rounded up
// from three quarters, and no more than lets the field fit the work area. Windows tells a
// program it enlarges itself 96 dpi, so the window is never enlarged twice.
int ScreenScale() {
  HDC hScreen = ::GetDC(nullptr);
  const int nDpi = hScreen == nullptr ? 0 : ::GetDeviceCaps(hScreen, LOGPIXELSY);
  if (hScreen != nullptr) ::ReleaseDC(nullptr, hScreen);
  if (nDpi <= 0) return 1;
  int nScale = std::clamp((nDpi + 24) / 96, kMinScale, kMaxScale);
  // A window larger than the screen helps nobody: step down until the field fits.
  RECT rcWork;
  if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0)) {
    while (nScale > 1 && (kClientWidth * nScale > rcWork.right - rcWork.left ||
                          kClientHeight * nScale > rcWork.bottom - rcWork.top)) {
      --nScale;
    }
  }
  return nScale;
}

}  // namespace
#endif

void CGameDlg::SetScale(int nScale) {
#ifdef _WIN32
  // No factor asked for: the screen's, as --help says.
  if (nScale == 0) nScale = ScreenScale();
  m_nScale = nScale < kMinScale || nScale > kMaxScale ? 1 : nScale;
#else
  (void)nScale;
#endif
}

void CGameDlg::ScaleOnto(HDC hDC) const {
#ifdef _WIN32
  // The frame's copy onto the window is then stretched by whole factors, each pixel
  // repeated; the DC is the window's common one, set up afresh for every use.
  if (m_nScale <= 1) return;
  ::SetMapMode(hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(hDC, kClientWidth, kClientHeight, nullptr);
  ::SetViewportExtEx(hDC, kClientWidth * m_nScale, kClientHeight * m_nScale, nullptr);
  ::SetStretchBltMode(hDC, COLORONCOLOR);
#else
  (void)hDC;
#endif
}

HCURSOR CGameDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CGameDlg::OnDestroy() {
  // Not under the lock: the tick under way needs it to finish, and the kill waits for it.
  if (m_nTimerID != 0) {
    timeKillEvent(m_nTimerID);
    m_nTimerID = 0;
  }
  CDialog::OnDestroy();
}
