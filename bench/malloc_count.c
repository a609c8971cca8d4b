/* A malloc counter for a whole process, preloaded (LD_PRELOAD) into a program that knows
 * nothing of it: every allocation of every thread and library is counted into a 64-bit
 * number in a file shared with whoever reads it, so a measuring program can take the
 * count of a running process at any moment without stopping it.
 *
 *   PELLUX_ALLOC_COUNT=FILE LD_PRELOAD=.../libpellux-malloc-count.so program
 *
 * The file holds the count as 8 bytes in the machine's order. glibc's own entry points
 * do the allocating. Counted before the file is mapped too, so nothing is lost. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* ptr, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* ptr);

static uint64_t early_count;
static uint64_t* volatile counter = &early_count;

static inline void count(void) { __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED); }

__attribute__((constructor)) static void map_counter(void) {
  const char* path = getenv("PELLUX_ALLOC_COUNT");
  if (path == NULL || *path == '\0') return;
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, sizeof(uint64_t)) == 0) {
    void* shared = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (shared != MAP_FAILED) {
      *(uint64_t*)shared = __atomic_load_n(&early_count, __ATOMIC_RELAXED);
      counter = shared;
    }
  }
  close(fd);
}

void* malloc(size_t size) {
  count();
  return __libc_malloc(size);
}

void* calloc(size_t n, size_t size) {
  count();
  return __libc_calloc(n, size);
}

void* realloc(void* ptr, size_t size) {
  count();
  return __libc_realloc(ptr, size);
}

void free(void* ptr) { __libc_free(ptr); }

void* memalign(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  count();
  void* p = __libc_memalign(alignment, size);
  if (p == NULL) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) {
  count();
  return __libc_memalign(4096, size);
}

void* pvalloc(size_t size) {
  count();
  return __libc_memalign(4096, (size + 4095) & ~(size_t)4095);
}
