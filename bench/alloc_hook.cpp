// The replacement allocator: glibc's own entry points do the work, we only count.
// glibc supports replacing malloc this way as long as malloc, free, calloc and realloc
// (and the aligned forms, which would otherwise bypass us) are all replaced together.
#include "alloc_hook.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* ptr);
}

namespace {
std::atomic<uint64_t> g_allocs{0};
inline void Count() { g_allocs.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

uint64_t AllocCount() { return g_allocs.load(std::memory_order_relaxed); }

extern "C" {

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* ptr, size_t size) {
  Count();
  return __libc_realloc(ptr, size);
}

void free(void* ptr) { __libc_free(ptr); }

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) {
  Count();
  return __libc_memalign(4096, size);
}

void* pvalloc(size_t size) {
  Count();
  return __libc_memalign(4096, (size + 4095) & ~size_t{4095});
}

}  // extern "C"
