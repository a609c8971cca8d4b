// The few printf conversions the game's texts use, formatted without the C library's
// printf. The time text is formatted on every tick, just after the timer's sleep has
// emptied the caches, and printf's code for a double is large: brought back in, it cost
// more than the rest of the tick's update. These give exactly what printf gives in the
// "C" locale (the program never sets another) under the default rounding mode.
#pragma once

#include <cstdarg>
#include <cstddef>

// Formats fmt with args into out, size bytes with the terminating zero, when fmt holds
// nothing but plain bytes, "%%", "%d" and "%.Nf" with N from 0 to 9, and the text fits;
// returns its length then. Otherwise returns -1, and the caller formats with vsnprintf
// from a copy of the arguments it kept: args may have been read from.
int QuickFormat(char* out, size_t size, const char* fmt, va_list args);
