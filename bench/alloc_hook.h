// Counts the heap allocations of the whole process. The bench binary replaces malloc and
// its relatives (operator new goes through malloc), so every allocation is seen, those
// of the shared libraries included; the counts serve the allocations-per-tick counter.
#pragma once

#include <cstdint>

// Allocations (malloc, calloc, realloc, the aligned forms) since the program started.
uint64_t AllocCount();
