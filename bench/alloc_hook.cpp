// The replacement allocator: glibc's own entry points do the work, we only count.
// glibc supports replacing malloc this way as long as malloc, free, calloc and realloc
// (and the aligned forms, which would otherwise bypass us) are all replaced together.
// The counting itself is the tests' heap counter, so both measure alike.
#include "alloc_hook.h"

#include <cerrno>
#include <cstddef>

#include "heap_counter.h"

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* ptr);
}

namespace {
// Counts the block a call returns; NULL (a failed call) is not counted.
inline void* Count(void* p) {
  HeapNoteAllocation(p);
  return p;
}
}  // namespace

uint64_t AllocCount() { return HeapAllocations(); }

extern "C" {

void* malloc(size_t size) { return Count(__libc_malloc(size)); }

void* calloc(size_t count, size_t size) { return Count(__libc_calloc(count, size)); }

// The old block is uncounted before the call, while its size can still be read; a
// failed call leaves it in place, so it is counted again.
void* realloc(void* ptr, size_t size) {
  HeapNoteFree(ptr);
  void* p = __libc_realloc(ptr, size);
  if (p == nullptr && ptr != nullptr && size != 0) {
    HeapNoteAllocation(ptr);
    return nullptr;
  }
  return Count(p);
}

void free(void* ptr) {
  HeapNoteFree(ptr);
  __libc_free(ptr);
}

void* memalign(size_t alignment, size_t size) { return Count(__libc_memalign(alignment, size)); }

void* aligned_alloc(size_t alignment, size_t size) { return Count(__libc_memalign(alignment, size)); }

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = Count(__libc_memalign(alignment, size));
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) { return Count(__libc_memalign(4096, size)); }

void* pvalloc(size_t size) { return Count(__libc_memalign(4096, (size + 4095) & ~size_t{4095})); }

}  // extern "C"
