// CGdiObject and CFont: owners of one GDI handle each, deleted with the object.
#pragma once

#include "win32api.h"

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject();
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  // FALSE if hObject is NULL or this object already holds a handle.
  BOOL Attach(HGDIOBJ hObject);
  HGDIOBJ Detach();
  // Deletes the handle held; FALSE if none or the platform refuses.
  BOOL DeleteObject();
  HGDIOBJ GetSafeHandle() const { return m_hObject; }

  // A temporary wrapper for a handle no object here owns: it never deletes the handle,
  // and it stays valid (though it may come to wrap another handle) until the thread
  // ends. Temporaries are reused round robin from a small per-thread pool.
  static CGdiObject* FromHandle(HGDIOBJ hObject);

  HGDIOBJ m_hObject = nullptr;
};

class CFont : public CGdiObject {
 public:
  CFont() = default;

  BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                  BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                  BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }

  static CFont* FromHandle(HFONT hFont);
};

inline HGDIOBJ& TemporaryHandle(CGdiObject& object) { return object.m_hObject; }

namespace afx_detail {

// The per-thread pool behind FromHandle: a few wrappers keyed by handle, reused round
// robin, emptied before the thread lets them go, so a temporary never deletes anything.
// T names its handle through an overload of TemporaryHandle.
template <class T, class Handle, int Count = 16>
T* TemporaryFor(Handle handle) {
  struct Pool {
    T objects[Count];
    int next = 0;
    ~Pool() {
      for (T& object : objects) TemporaryHandle(object) = nullptr;
    }
  };
  if (handle == nullptr) return nullptr;
  thread_local Pool pool;
  for (T& object : pool.objects)
    if (TemporaryHandle(object) == handle) return &object;
  T& object = pool.objects[pool.next];
  pool.next = (pool.next + 1) % Count;
  TemporaryHandle(object) = handle;
  return &object;
}

}  // namespace afx_detail
