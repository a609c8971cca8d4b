// Replaces the global operator new and delete of the test binary so that a test can see
// how much heap the code under test holds. Blocks come from malloc; their usable size is
// counted, so a block is counted the same way whichever form of delete frees it.
#include "heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_allocations{0};
std::atomic<long> g_failIn{-1};  // allocations left before the one that fails; -1: none fails
std::atomic<bool> g_failed{false};

void* Allocate(size_t size) {
  if (g_failIn.load(std::memory_order_relaxed) >= 0 && g_failIn.fetch_sub(1) == 0) {
    g_failed = true;
    return nullptr;
  }
  void* p = malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed);
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void Free(void* p) {
  if (p == nullptr) return;
  g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
  free(p);
}

}  // namespace

size_t HeapLiveBytes() { return g_live.load(std::memory_order_relaxed); }
size_t HeapAllocations() { return g_allocations.load(std::memory_order_relaxed); }

void HeapFailAllocation(long n) {
  g_failed = false;
  g_failIn = n;
}

bool HeapAllocationFailed() {
  g_failIn = -1;
  return g_failed;
}

void* operator new(size_t size) {
  void* p = Allocate(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
