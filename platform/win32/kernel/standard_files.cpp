// The standard descriptors, never left closed (win32/kernel.h).
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include "win32/kernel.h"

void Win32OpenStandardFiles(void) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor: this one, since those below it are open.
    // Without /dev/null (a bare chroot) it stays closed, as the process was started.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened > 2) close(opened);
  }
}
