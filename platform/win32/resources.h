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
// must outlive it; modules are never unloaded). NULL if the bytes are not a .res file
// at all (they must open with its empty 32-byte entry).
HMODULE Win32RegisterModule(const BYTE* resBytes, DWORD size);

// GetModuleHandleA(NULL) is the program's own module: the embedded resources below when
// the binary links them; otherwise the first module registered, or, if none has been
// by the first call, a module without resources. Any name gives NULL.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// A NULL module means the program's own. Types and names are MAKEINTRESOURCE(n), "#n",
// or ASCII names matched without case. The first entry of that type and name is found,
// whatever its language. A broken entry ends the search: what lies after it is not found.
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
