// CDialog: a dialog built from a template resource and run modally.
#pragma once

#include "afx/wnd.h"

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Creates the window from the template (WM_INITDIALOG calls OnInitDialog), shows it,
  // runs the modal loop until EndDialog, then destroys the window (WM_DESTROY reaches
  // OnDestroy while it still exists) and returns EndDialog's result. -1 when the window
  // cannot be made; AfxGetDialogError says why.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  void EndDialog(int nResult);

  // The dialog's keyboard handling (Enter, Esc, Tab) runs after this returns FALSE.
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  LPCTSTR m_lpszTemplateName;
  CWnd* m_pParentWnd;

 private:
  void RunModalLoop();
  friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

  INT_PTR m_nModalResult = -1;
  bool m_bContinueModal = false;

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of every CDialog window.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// Why the last CDialog::DoModal could not open its window ("" when it could, or when none
// has run since AfxClearDialogError): the missing template, or the system's text for the
// error of CreateDialogIndirectParamA. Window's thread.
const char* AfxGetDialogError();
void AfxClearDialogError();
