#include "win32/kernel.h"

#include <atomic>
#include <chrono>

namespace {

DWORD MonotonicTicks() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

std::atomic<TickSource> g_source{nullptr};

}  // namespace

DWORD GetTickCount(void) {
  TickSource source = g_source.load(std::memory_order_acquire);
  return source ? source() : MonotonicTicks();
}

void SetTickSource(TickSource source) { g_source.store(source, std::memory_order_release); }
