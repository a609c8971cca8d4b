/*
 * Gives steady-clock milliseconds cut to 32 bits, wrapping after about 49.7 days.
 */
#include "win32/kernel.h"

#include <chrono>

DWORD GetTickCount(void) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<DWORD>(static_cast<uint64_t>(ms));
}
