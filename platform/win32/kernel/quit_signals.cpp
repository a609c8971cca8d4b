// SIGINT and SIGTERM as a request to close (win32/kernel.h).
#include <signal.h>

#include <initializer_list>

#include "win32/kernel.h"

namespace {

volatile sig_atomic_t caught = 0;

void Catch(int) { caught = 1; }

// Sets the handler of SIGINT and SIGTERM to `to` where it is `from` now: a signal the
// process was started with ignored (SIGINT for a background job) stays ignored.
void Replace(void (*from)(int), void (*to)(int)) {
  for (int sig : {SIGINT, SIGTERM}) {
    struct sigaction now = {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != from) continue;
    struct sigaction next = {};
    next.sa_handler = to;
    next.sa_flags = SA_RESTART;  // the calls a caught signal interrupts go on
    sigemptyset(&next.sa_mask);
    sigaction(sig, &next, nullptr);
  }
}

}  // namespace

void Win32CatchQuitSignals(void) { Replace(SIG_DFL, Catch); }

void Win32HandOverQuitSignals(void (*install)(void)) {
  sigset_t quit, before;
  sigemptyset(&quit);
  sigaddset(&quit, SIGINT);
  sigaddset(&quit, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  Replace(Catch, SIG_DFL);
  install();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BOOL Win32TakeQuitSignal(void) {
  if (caught == 0) return FALSE;
  caught = 0;
  return TRUE;
}
