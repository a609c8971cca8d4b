// The Win32 API as the layers above the platform see it: the system's own headers when
// built for Windows, the project's subset (platform/win32/) everywhere else. game/, gfx/,
// app/, platform/afx and the tools include this, never a header of either side.
#pragma once

#ifdef _WIN32
#include "windows/win32api.h"
#else
#include "win32/gdi.h"
#include "win32/icons.h"
#include "win32/kernel.h"
#include "win32/resources.h"
#include "win32/styles.h"
#include "win32/types.h"
#include "win32/user.h"
#include "win32/winmm.h"
#endif
