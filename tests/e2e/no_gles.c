// Preloaded into the game by wayland.sh: the OpenGL ES 2 library cannot be loaded, as on
// a system that has EGL but not libgles2. Every other library loads as usual.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
  static void* (*real)(const char*, int);
  if (file != NULL && strstr(file, "libGLESv2") != NULL) return NULL;
  if (real == NULL) real = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
  return real(file, mode);
}
