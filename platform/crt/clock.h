// The game's clock: the one place where the game reads the time. By default it is the
// system's millisecond tick counter (GetTickCount); pellux-sim, the tests and replays
// install a source of their own, so that a run is repeatable and a wrap of the 32-bit
// counter can be reached at will.
#pragma once

#include <cstdint>

typedef uint32_t (*crt_tick_source)(void);

// Milliseconds, 32 bits, wrapping: the installed source's reading, else GetTickCount().
uint32_t crt_tick_count(void);

// Installs the clock's source; NULL restores the system's tick counter.
void crt_set_tick_source(crt_tick_source source);
