// Standard output and standard error in binary mode from the start: the C library's text
// mode would turn every "\n" into "\r\n", and pellux-sim writes the same bytes on every
// platform. Linked as an object into the console programs built for Windows.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[maybe_unused]] const int binary_stdout = _setmode(_fileno(stdout), _O_BINARY);
[[maybe_unused]] const int binary_stderr = _setmode(_fileno(stderr), _O_BINARY);

}  // namespace
