// Live heap bytes of this test binary, counted by its own operator new and delete.
#pragma once

#include <cstddef>

// Bytes of every block from operator new not yet deleted (their usable sizes).
size_t HeapLiveBytes();
// Blocks handed out by operator new since the program began.
size_t HeapAllocations();

// Makes the n-th allocation from now (0: the next one) fail as when memory runs out:
// operator new throws std::bad_alloc, the nothrow forms give NULL. Only that one fails.
void HeapFailAllocation(long n);
// Ends what HeapFailAllocation began; true if the chosen allocation was reached and failed.
bool HeapAllocationFailed();
