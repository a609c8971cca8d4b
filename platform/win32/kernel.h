// The kernel calls the programs use: the millisecond tick counter, the environment and
// the code-page conversion.
#pragma once

#include "win32/types.h"

// Milliseconds of a monotonic clock, truncated to 32 bits; wraps after 49.7 days.
DWORD GetTickCount(void);

// Code-page bytes to UTF-16, as Windows converts them. Only code page 949 (Korean) is
// known here; any other gives 0. A byte that is not code page 949 becomes U+FFFD. With
// cchWideChar 0 the result is the room needed; when the room is too small, 0.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        WCHAR* lpWideCharStr, int cchWideChar);

// Sets the process's environment variable lpName to lpValue, or removes it when lpValue
// is NULL. FALSE for a name that is empty or holds '='.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
