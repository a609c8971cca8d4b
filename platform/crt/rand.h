// The game's random generator: the classic C runtime linear congruential generator,
// one sequence for the whole process whichever thread draws. It is ours rather than
// the C library's rand(), whose sequence differs between C libraries: the same field
// must be dealt on every machine.
#pragma once

#include <cstdint>

// One draw, 0 to 32767. The first draws from the initial state are 41, 18467, 6334, ...
int crt_rand(void);

// The generator's state. It starts at 1, as an unseeded C runtime does; tests and
// tools read and restore it to replay a run.
uint32_t crt_rand_state(void);
void crt_set_rand_state(uint32_t state);
