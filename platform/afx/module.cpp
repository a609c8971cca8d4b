#include "afx/module.h"

#include "win32/resources.h"

namespace {
AFX_MODULE_STATE g_moduleState = {nullptr, nullptr};
}

AFX_MODULE_STATE* AfxGetModuleState() { return &g_moduleState; }

HINSTANCE AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType) {
  HINSTANCE resources = g_moduleState.m_hCurrentResourceHandle;
  if (resources != nullptr && FindResourceA(resources, lpszName, lpszType) != nullptr) return resources;
  return g_moduleState.m_hCurrentInstanceHandle;
}

void AfxSetModule(HINSTANCE hInstance) {
  g_moduleState.m_hCurrentInstanceHandle = hInstance;
  g_moduleState.m_hCurrentResourceHandle = hInstance;
}
