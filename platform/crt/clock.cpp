/*
 * Reads the time through a replaceable function pointer, held atomically so one thread may install
 * it while another reads.
 */
#include "crt/clock.h"

#include <atomic>

#include "win32api.h"

namespace {

std::atomic<crt_tick_source> g_source{nullptr};

}  // namespace

uint32_t crt_tick_count(void) {
  // Loaded once, so the null test and the call see the same pointer.
  crt_tick_source source = g_source.load(std::memory_order_acquire);
  return source ? source() : static_cast<uint32_t>(GetTickCount());
}

void crt_set_tick_source(crt_tick_source source) { g_source.store(source, std::memory_order_release); }
