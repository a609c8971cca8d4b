// The message map: a static table per class of message + handler, chained to the base
// class's table. A class declares it with DECLARE_MESSAGE_MAP() and defines it with
// BEGIN_MESSAGE_MAP(theClass, baseClass) ... END_MESSAGE_MAP().
#pragma once

#include "win32api.h"

class CWnd;

#define afx_msg

// Handlers are pointers to CWnd members; the signature code says which one is set.
typedef void (CWnd::*AFX_PMSG)(void);
union AFX_PMSG_ANY {
  void (CWnd::*pfn_vv)(void);
  HCURSOR (CWnd::*pfn_hv)(void);
  void (CWnd::*pfn_vW)(CWnd*);
};

enum AfxSig : UINT {
  AfxSig_end = 0,  // the end of a table
  AfxSig_vv,       // void (void)
  AfxSig_hv,       // a handle (void), returned as the message's result
  AfxSig_vW,       // void (CWnd*): the other window, wParam's, or NULL when it has no CWnd
};

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;
  UINT nSig;
  AFX_PMSG_ANY pfn;
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                      \
 protected:                                        \
  static const AFX_MSGMAP* GetThisMessageMap();    \
  const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                     \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* theClass::GetThisMessageMap() {                                \
    typedef theClass ThisClass;                                                    \
    typedef baseClass TheBaseClass;                                                \
    static_assert(sizeof(ThisClass) > 0);                                          \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                                                        \
  {0, AfxSig_end, {nullptr}}};                                                                     \
  static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
  return &messageMap;                                                                            \
  }

#define ON_WM_PAINT()                                                                    \
  {WM_PAINT, AfxSig_vv,                                                                  \
   {.pfn_vv = static_cast<void (CWnd::*)(void)>(                                         \
        static_cast<void (ThisClass::*)(void)>(&ThisClass::OnPaint))}},

#define ON_WM_DESTROY()                                                                  \
  {WM_DESTROY, AfxSig_vv,                                                                \
   {.pfn_vv = static_cast<void (CWnd::*)(void)>(                                         \
        static_cast<void (ThisClass::*)(void)>(&ThisClass::OnDestroy))}},

#define ON_WM_QUERYDRAGICON()                                                            \
  {WM_QUERYDRAGICON, AfxSig_hv,                                                          \
   {.pfn_hv = static_cast<HCURSOR (CWnd::*)(void)>(                                      \
        static_cast<HCURSOR (ThisClass::*)(void)>(&ThisClass::OnQueryDragIcon))}},

#define ON_WM_KILLFOCUS()                                                                \
  {WM_KILLFOCUS, AfxSig_vW,                                                              \
   {.pfn_vW = static_cast<void (CWnd::*)(CWnd*)>(                                        \
        static_cast<void (ThisClass::*)(CWnd*)>(&ThisClass::OnKillFocus))}},
// clang-format on
