#include "afx/module.h"

#include "win32api.h"

namespace {

AFX_MODULE_STATE& State() {
  // As in the framework, the state names the program's own module from the start.
  static AFX_MODULE_STATE state = [] {
    HINSTANCE self = GetModuleHandleA(nullptr);
    return AFX_MODULE_STATE{self, self};
  }();
  return state;
}

}  // namespace

AFX_MODULE_STATE* AfxGetModuleState() { return &State(); }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE resources = State().m_hCurrentResourceHandle;
  if (resources != nullptr && FindResourceA(resources, lpszName, lpszType) != nullptr) return resources;
  return State().m_hCurrentInstanceHandle;
}
