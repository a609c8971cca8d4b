// CWnd: a window object over an HWND, with the message map that routes its messages.
#pragma once

#include "afx/cdc.h"
#include "afx/msgmap.h"
#include "win32api.h"

class CWnd {
 public:
  CWnd() = default;
  virtual ~CWnd();
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  operator HWND() const { return m_hWnd; }

  // The client area's DC as a temporary CDC (NULL when there is none); give it back
  // with ReleaseDC on the same thread. Usable from any thread.
  CDC* GetDC();
  int ReleaseDC(CDC* pDC);

  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL ShowWindow(int nCmdShow);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  virtual BOOL DestroyWindow();

  // Called by the modal loop for each message before it is dispatched; TRUE means the
  // message has been dealt with and goes no further.
  virtual BOOL PreTranslateMessage(MSG* pMsg);

  // The object attached to a window, if any.
  static CWnd* FromHandlePermanent(HWND hWnd);
  BOOL Attach(HWND hWndNew);
  HWND Detach();

  HWND m_hWnd = nullptr;

 protected:
  // The message map first, then WM_COMMAND through OnCommand. FALSE leaves the message
  // to the window's default handling.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default handling of the message being handled now.
  LRESULT Default();
  // After the last message (WM_NCDESTROY), when the window is gone.
  virtual void PostNcDestroy() {}

  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg void OnKillFocus(CWnd* pNewWnd);

  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;

  friend LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled);
};

// Routes one message to the object: sets the current message (for Default), runs the
// message map, and detaches the object after WM_NCDESTROY. *pHandled says whether a
// handler took it.
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, BOOL* pHandled);
