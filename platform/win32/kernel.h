// The kernel calls the program uses: the millisecond tick counter and the environment.
#pragma once

#include "win32/types.h"

// Milliseconds of a monotonic clock, truncated to 32 bits; wraps after 49.7 days.
DWORD GetTickCount(void);

// Sets the process's environment variable lpName to lpValue, or removes it when lpValue
// is NULL. FALSE for a name that is empty or holds '='.
BOOL SetEnvironmentVariableA(LPCSTR lpName, LPCSTR lpValue);
