// The modules known to the resource calls: each one a buffer of .res bytes. Modules
// live as long as the program; a handle is a pointer to one.
#pragma once

#include <cstddef>

#include "win32/types.h"

struct Win32Module {
  const BYTE* bytes;  // NULL for a module without resources
  size_t size;
};

// The module behind a handle (NULL meaning the program's own); NULL for a handle that
// no registration returned.
const Win32Module* Win32ModuleFromHandle(HMODULE handle);

// The bytes from p to the end of the module's resources that hold it; 0 when no module's
// resources hold p.
size_t Win32ModuleBytesFrom(const void* p);
