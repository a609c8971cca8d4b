// The global operator new and delete of a test program, counting through heap_counter.
// Every plain, array, nothrow and sized form is replaced: a block must be freed by the
// same allocator that made it, and a form left out (the nothrow ones are easy to forget)
// would hand out blocks that the counter never sees. The over-aligned forms are left to
// the library, which pairs them with each other; nothing here asks for over-alignment.
#include <atomic>
#include <cstdlib>
#include <new>

#include "heap_counter.h"

namespace {

std::atomic<long> g_failIn{-1};  // allocations left before the one that fails; -1: none fails
std::atomic<bool> g_failed{false};

// True for the one allocation HeapFailAllocation chose.
bool FailThisOne() {
  if (g_failIn.load(std::memory_order_relaxed) < 0 || g_failIn.fetch_sub(1) != 0) return false;
  g_failed = true;
  return true;
}

void* Allocate(size_t size) {
  if (FailThisOne()) return nullptr;
  void* p = std::malloc(size == 0 ? 1 : size);
  HeapNoteAllocation(p);
  return p;
}

void* OrThrow(void* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void Free(void* p) {
  HeapNoteFree(p);
  std::free(p);
}

}  // namespace

void HeapFailAllocation(long n) {
  g_failed = false;
  g_failIn = n;
}

bool HeapAllocationFailed() {
  g_failIn = -1;
  return g_failed;
}

void* operator new(size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](size_t size) { return OrThrow(Allocate(size)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
