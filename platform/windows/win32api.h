// The system's Win32 headers, for a build for Windows (platform/win32api.h includes this).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <mmsystem.h>

#include "windows/wide_font.h"

// The Linux GDI's copy tracking (win32/gdi.h): Windows' own GDI copies everything, so
// there is nothing to track and nothing to announce.
inline BOOL Win32TrackBitsWrites(HBITMAP) { return FALSE; }
inline void Win32NoteBitsWritten(HBITMAP, int, int, int, int) {}
// The Linux kernel's standard descriptors (win32/kernel.h): the system's C runtime sets
// up a program's standard files.
inline void Win32OpenStandardFiles() {}
// Nor signals to catch (win32/kernel.h): Windows asks a window to close with a message.
inline void Win32CatchQuitSignals() {}
