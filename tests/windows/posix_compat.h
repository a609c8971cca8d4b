// The two POSIX calls the reliability tests make, in the C runtime's Windows spelling.
// Included ahead of every source of the reliability tests built for Windows.
#pragma once

#include <malloc.h>
#include <stdlib.h>

inline size_t malloc_usable_size(void* p) { return _msize(p); }

inline int setenv(const char* name, const char* value, int overwrite) {
  if (overwrite == 0 && getenv(name) != nullptr) return 0;
  return _putenv_s(name, value);
}
