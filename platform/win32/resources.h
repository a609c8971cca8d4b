// Resources: the executable's resources are the bytes of a compiled .res file linked
// into it. A module is registered with those bytes; FindResourceA and its companions
// walk them, treating them as untrusted (a broken entry ends the walk with "not found").
#pragma once

#include "win32/types.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

// Platform extension: makes a module whose resources are the given .res bytes (which
// must outlive it). The first module registered is the program's own, the one that
// GetModuleHandleA(NULL) returns. NULL if the bytes are not a .res file at all.
HMODULE Win32RegisterModule(const BYTE* resBytes, DWORD size);

HMODULE GetModuleHandleA(LPCSTR moduleName);
HRSRC FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);

// The program's own resources: the build's compiled .res file, linked into the
// executable as bytes (res/ makes them). Weak, so that a binary linked without them
// (a unit test with tables of its own) has a main module with no resources.
extern "C" {
extern const BYTE win32_module_resources[] __attribute__((weak));
extern const DWORD win32_module_resources_size __attribute__((weak));
}
