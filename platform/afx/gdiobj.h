// CGdiObject and CFont: owners of one GDI handle each, deleted with the object.
#pragma once

#include <new>
#include <type_traits>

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
// robin. A wrapper holds nothing but its handle, which it does not own, so the pool is
// never destroyed: its wrappers are made in place when first needed and their memory goes
// with the thread. A thread-local with a destructor would enter the C++ runtime's list of
// what to destroy at a thread's end, and on Windows (mingw-w64's runtime) that list's key
// is deleted at the process's exit under a lock that a thread the system ended while it
// held it (the multimedia timer's, which draws through here) leaves taken: the process
// then never exits. T names its handle through an overload of TemporaryHandle.
template <class T, class Handle, int Count = 16>
T* TemporaryFor(Handle handle) {
  struct Pool {
    alignas(T) unsigned char storage[Count][sizeof(T)];
    T* objects[Count] = {};
    int next = 0;
  };
  static_assert(std::is_trivially_destructible_v<Pool>);
  if (handle == nullptr) return nullptr;
  thread_local Pool pool;
  for (T* object : pool.objects)
    if (object != nullptr && TemporaryHandle(*object) == handle) return object;
  T*& slot = pool.objects[pool.next];
  if (slot == nullptr) slot = new (pool.storage[pool.next]) T;
  pool.next = (pool.next + 1) % Count;
  TemporaryHandle(*slot) = handle;
  return slot;
}

}  // namespace afx_detail
