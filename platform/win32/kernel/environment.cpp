// The process environment, over the C library's.
#include <cstdlib>
#include <cstring>

#include "win32/kernel.h"

// A null value removes the variable; a name that is empty or holds '=' never reaches the C
// library.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue) {
  if (lpName == nullptr || *lpName == '\0' || std::strchr(lpName, '=') != nullptr) return FALSE;
  const int result = lpValue == nullptr ? unsetenv(lpName) : setenv(lpName, lpValue, 1);
  return result == 0 ? TRUE : FALSE;
}
