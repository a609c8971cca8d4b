// The kernel calls the game uses: the millisecond tick counter.
#pragma once

#include "win32/types.h"

// Milliseconds of a monotonic clock, truncated to 32 bits; wraps after 49.7 days.
DWORD GetTickCount(void);
