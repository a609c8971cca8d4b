#include "heap_counter.h"

#include <malloc.h>

#include <atomic>

namespace {

// What a block really takes, read the same way when it is made and when it is freed.
size_t BlockSize(void* p) {
#ifdef _WIN32
  return _msize(p);
#else
  return malloc_usable_size(p);
#endif
}

// Constant-initialised, so counting works for allocations made before main.
constinit std::atomic<size_t> g_allocations{0};
constinit std::atomic<size_t> g_live{0};

}  // namespace

size_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }
size_t HeapLiveBytes() { return g_live.load(std::memory_order_relaxed); }

// The usable size, not the size asked for: it is what a block costs, and it is the same
// when the block is freed, whichever form of delete (sized or not) frees it.
void HeapNoteAllocation(void* p) {
  if (p == nullptr) return;
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  g_live.fetch_add(BlockSize(p), std::memory_order_relaxed);
}

void HeapNoteFree(void* p) {
  if (p == nullptr) return;
  g_live.fetch_sub(BlockSize(p), std::memory_order_relaxed);
}
