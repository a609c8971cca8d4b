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

#define CP_UTF8 65001

// UTF-16 to code-page bytes, as Windows converts them. Only CP_UTF8 is known here; any
// other code page, or a default character asked for (which CP_UTF8 does not take), gives
// 0. A lone surrogate becomes U+FFFD. cchWideChar -1 converts up to and with the
// terminating NUL. With cbMultiByte 0 the result is the room needed; when the room is
// too small, 0.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

// Sets the process's environment variable lpName to lpValue, or removes it when lpValue
// is NULL. FALSE for a name that is empty or holds '='.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
