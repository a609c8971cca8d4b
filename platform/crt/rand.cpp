#include "crt/rand.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_state{1};

uint32_t Step(uint32_t state) { return state * 214013u + 2531011u; }

}  // namespace

int crt_rand(void) {
  // A compare-and-swap loop keeps one sequence without a lock: two threads never
  // receive the same draw.
  uint32_t state = g_state.load(std::memory_order_relaxed);
  uint32_t next = Step(state);
  while (!g_state.compare_exchange_weak(state, next, std::memory_order_relaxed)) {
    next = Step(state);
  }
  return static_cast<int>((next >> 16) & 0x7FFF);
}

uint32_t crt_rand_state(void) { return g_state.load(std::memory_order_relaxed); }

void crt_set_rand_state(uint32_t state) { g_state.store(state, std::memory_order_relaxed); }
