// Live heap bytes of this test binary, counted by its own operator new and delete.
#pragma once

#include <cstddef>

// Bytes of every block from operator new not yet deleted (their usable sizes).
size_t HeapLiveBytes();
// Blocks handed out by operator new since the program began.
size_t HeapAllocations();
