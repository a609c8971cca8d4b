/* Run with libpellux-malloc-count.so preloaded and PELLUX_ALLOC_COUNT naming a file: each
 * allocating call adds one to the shared count, a free and a refused posix_memalign add
 * nothing. The calls go through volatile pointers, so that the compiler cannot drop an
 * allocation it sees freed. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static void* (*volatile do_malloc)(size_t) = malloc;
static void* (*volatile do_calloc)(size_t, size_t) = calloc;
static void* (*volatile do_realloc)(void*, size_t) = realloc;
static void (*volatile do_free)(void*) = free;
static void* (*volatile do_memalign)(size_t, size_t) = memalign;
static void* (*volatile do_aligned_alloc)(size_t, size_t) = aligned_alloc;
static int (*volatile do_posix_memalign)(void**, size_t, size_t) = posix_memalign;
static void* (*volatile do_valloc)(size_t) = valloc;
static void* (*volatile do_pvalloc)(size_t) = pvalloc;

static void* block;

static void call_malloc(void) { block = do_malloc(24); }
static void call_calloc(void) { do_free(do_calloc(3, 8)); }
static void call_realloc(void) { block = do_realloc(block, 4096); }
static void call_free(void) { do_free(block); }
static void call_memalign(void) { do_free(do_memalign(64, 24)); }
static void call_aligned_alloc(void) { do_free(do_aligned_alloc(64, 64)); }
static void call_posix_memalign(void) {
  void* p = NULL;
  if (do_posix_memalign(&p, 64, 24) == 0) do_free(p);
}
static void call_posix_memalign_refused(void) {
  void* p = NULL;
  if (do_posix_memalign(&p, 24, 24) != EINVAL) abort();
}
static void call_valloc(void) { do_free(do_valloc(24)); }
static void call_pvalloc(void) { do_free(do_pvalloc(24)); }

int main(void) {
  const char* path = getenv("PELLUX_ALLOC_COUNT");
  if (path == NULL) {
    fprintf(stderr, "malloc_count_test: PELLUX_ALLOC_COUNT is not set\n");
    return 2;
  }
  int fd = open(path, O_RDONLY);
  if (fd < 0) {
    perror(path);
    return 2;
  }
  const volatile uint64_t* count = mmap(NULL, sizeof(uint64_t), PROT_READ, MAP_SHARED, fd, 0);
  if (count == MAP_FAILED) {
    perror(path);
    return 2;
  }
  static const struct {
    const char* name;
    void (*call)(void);
    uint64_t counted;
  } cases[] = {
      {"malloc", call_malloc, 1},
      {"realloc", call_realloc, 1},
      {"free", call_free, 0},
      {"calloc (and free)", call_calloc, 1},
      {"memalign (and free)", call_memalign, 1},
      {"aligned_alloc (and free)", call_aligned_alloc, 1},
      {"posix_memalign (and free)", call_posix_memalign, 1},
      {"posix_memalign refused (alignment 24)", call_posix_memalign_refused, 0},
      {"valloc (and free)", call_valloc, 1},
      {"pvalloc (and free)", call_pvalloc, 1},
  };
  int failed = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    uint64_t before = *count;
    cases[i].call();
    uint64_t added = *count - before;
    if (added != cases[i].counted) {
      fprintf(stderr, "malloc_count_test: %s counted %llu, not %llu\n", cases[i].name, (unsigned long long)added,
              (unsigned long long)cases[i].counted);
      failed = 1;
    }
  }
  if (failed == 0) printf("malloc_count: every allocating call counted once, a free and a refusal not at all\n");
  return failed;
}
