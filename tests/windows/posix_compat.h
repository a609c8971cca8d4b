// The two POSIX calls the tests make (the heap counter, the stress test), in the spelling
// of Windows's C runtime. Included ahead of their sources when they are built for Windows.
#pragma once

#include <malloc.h>
#include <stdlib.h>

inline size_t malloc_usable_size(void* p) { return _msize(p); }

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}
