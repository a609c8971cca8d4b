// SIGINT and SIGTERM as a request to close (win32/kernel.h).
#include <signal.h>

#include <initializer_list>

#include "win32/kernel.h"

namespace {

volatile sig_atomic_t caught = 0;

void Catch(int) { caught = 1; }

}  // namespace

void Win32CatchQuitSignals(void) {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction now = {};
    // One the process was started with ignored (SIGINT for a background job) stays so.
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction catcher = {};
    catcher.sa_handler = Catch;
    catcher.sa_flags = SA_RESTART;  // the calls it interrupts go on
    sigemptyset(&catcher.sa_mask);
    sigaction(sig, &catcher, nullptr);
  }
}

void Win32ReleaseQuitSignals(void) {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction now = {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != Catch) continue;
    struct sigaction plain = {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(sig, &plain, nullptr);
  }
}

BOOL Win32TakeQuitSignal(void) {
  if (caught == 0) return FALSE;
  caught = 0;
  return TRUE;
}
