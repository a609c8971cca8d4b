// One heap counter for the tests and the benchmarks, so that "allocates nothing" and
// "holds no more than it should" are measured the same way everywhere. A test program
// links pellux_heap_counter, which replaces the global operator new and delete (plain,
// array, nothrow and sized forms) with ones that count; the benchmark counts one level
// lower, in its malloc hook, through the same two Note calls.
#pragma once

#include <cstddef>

// Blocks handed out since the program began, from any thread.
size_t HeapAllocations();
// Usable bytes of the counted blocks not yet freed.
size_t HeapLiveBytes();

// Makes the n-th allocation through operator new from now (0: the next one) fail as
// when memory runs out: operator new throws std::bad_alloc, the nothrow forms give NULL.
// Only that one fails. For test programs linking pellux_heap_counter.
void HeapFailAllocation(long n);
// Ends what HeapFailAllocation began; true if the chosen allocation was reached and failed.
bool HeapAllocationFailed();

// What the replacements call: p is a block from malloc or one of its aligned relatives
// (NULL is ignored). Neither allocates, so a malloc hook may call them.
void HeapNoteAllocation(void* p);
void HeapNoteFree(void* p);
