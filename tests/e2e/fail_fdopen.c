// Preloaded into the game by record_replay.sh: fdopen fails as it does when memory runs
// out, so that the recorder's start meets that failure after its file is made.
#include <errno.h>
#include <stdio.h>

FILE* fdopen(int fd, const char* mode) {
  (void)fd;
  (void)mode;
  errno = ENOMEM;
  return NULL;
}
