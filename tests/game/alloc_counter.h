// Counts the heap allocations of this test program, so that a test can show that a
// stretch of code allocates nothing.
#pragma once

#include <cstddef>

size_t AllocationCount();
