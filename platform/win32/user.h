// The USER subset: dialog windows from templates, the message queue, keys, window
// rectangles, icons, and the window's device context. One thread, the one that creates
// the windows, runs them; GetDC, ReleaseDC, GetClientRect, PostMessageA and IsWindow may
// be called from any thread, and never wait for the window's thread.
#pragma once

#include "win32/icons.h"
#include "win32/types.h"

#ifndef CALLBACK
#define CALLBACK
#endif

typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXSMICON 49
#define SM_CYSMICON 50

#define GWLP_USERDATA (-21)
#define DWLP_MSGRESULT 0
#define DWLP_USER 16

// The fixed head of a dialog template; an extended template (DLGTEMPLATEEX) opens with
// the same 18 bytes read differently, and a pointer to it is passed as this type.
#pragma pack(push, 2)
struct DLGTEMPLATE {
  DWORD style;
  DWORD dwExtendedStyle;
  WORD cdit;
  short x;
  short y;
  short cx;
  short cy;
};
#pragma pack(pop)
typedef const DLGTEMPLATE* LPCDLGTEMPLATEA;

// A dialog from an extended template that lies in a module's resources (a template
// anywhere else is refused with ERROR_INVALID_PARAMETER: its end could not be known).
// The window is created hidden, sized from the template in dialog units of its font, and
// captioned with its title; its procedure gets WM_INITDIALOG with dwInitParam, then the
// window is shown if the template says WS_VISIBLE. A dialog procedure returns FALSE for a
// message it leaves to the dialog's default handling; for WM_INITDIALOG and
// WM_QUERYDRAGICON it returns the result itself, for others it sets DWLP_MSGRESULT.
// NULL when the template is malformed or no window can be opened; GetLastError then has
// the code, and FormatMessageA says what went wrong (which display could not be opened).
HWND CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate, HWND hWndParent, DLGPROC lpDialogFunc,
                                LPARAM dwInitParam);

// Sends WM_DESTROY and WM_NCDESTROY, then removes the window; afterwards GetDC on it
// gives NULL. Only on the window's thread.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
// Records the dialog's result; the modal loop that runs the dialog ends on it.
BOOL EndDialog(HWND hDlg, INT_PTR nResult);

// The window's rectangle on the screen, frame included (zero-width frame where the
// window manager does not say; only on the window's thread), and the client area as
// (0, 0, width, height).
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
// x, y, cx, cy are the whole window's; the client area becomes cx and cy less the frame.
// The z-order part only raises a visible window. Only on the window's thread.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags);
int GetSystemMetrics(int nIndex);

LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);

// The queue. GetMessageA waits; it returns 0 for WM_QUIT and -1 when there is nothing
// it could wait for (no window and no posted message). WM_PAINT comes when nothing else
// is queued and the window is invalid. Keys arrive as WM_KEYDOWN/WM_KEYUP, or with Alt
// held (without Ctrl) and for F10 as WM_SYSKEYDOWN/WM_SYSKEYUP; no key makes a character
// message. A window manager's close request arrives as WM_CLOSE.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
// Calls the window's procedure at once. Only on the window's thread: from another
// thread it returns 0 without calling anything.
LRESULT SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessageA(const MSG* lpMsg);
// The dialog's keyboard handling: Enter sends WM_COMMAND IDOK, Esc WM_COMMAND IDCANCEL,
// Tab moves the focus (there are no controls to move it to). TRUE when it took the
// message; anything else is left for the caller to dispatch (unlike Windows, where it
// dispatches every message of the dialog itself).
BOOL IsDialogMessageA(HWND hDlg, LPMSG lpMsg);

// Default handling: Alt+F4 posts WM_SYSCOMMAND SC_CLOSE, SC_CLOSE sends WM_CLOSE,
// WM_CLOSE destroys the window, WM_PAINT validates it, WM_SETICON sets the window's icon
// (returning the previous one) and WM_GETICON returns it.
LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// The dialog window's own procedure: the dialog procedure first, then, for what it does
// not take, the dialog's default handling: WM_CLOSE becomes the Cancel command, everything
// else goes to DefWindowProcA. A dialog procedure that calls it for the message it is
// handling must then return FALSE for that message itself, or the call never ends.
LRESULT DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);

// The client area's device context: a memory DC over the window's front buffer, which the
// window's thread copies to the screen. Between GetDC and ReleaseDC the caller holds the
// front buffer's lock, which the window's thread takes only for short copies; ReleaseDC
// asks the window's thread to show the new contents and returns without waiting for it.
// The DC belongs to the thread that got it until it gives it back.
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// The paint DC draws on a copy of the front buffer, so painting holds no lock while it
// runs; EndPaint puts the copy back (unless a newer frame came through GetDC meanwhile,
// which then wins) and shows it. BeginPaint validates the window.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
