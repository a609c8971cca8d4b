// Multimedia timers: one thread per timer, sleeping to absolute deadlines on the steady
// clock. The registry owns the timers; whoever takes a timer out of it (timeKillEvent, or
// a one-shot timer retiring itself) is the one that joins or detaches its thread.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <sys/prctl.h>

#include "win32/winmm.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timer {
  UINT id = 0;
  Clock::duration period{};
  Clock::time_point start;  // the grid of deadlines is start + k * period
  bool periodic = false;
  LPTIMECALLBACK callback = nullptr;
  DWORD_PTR user = 0;

  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;  // guarded by mutex

  std::thread thread;  // set and taken only under the registry lock
};

std::mutex registry_mutex;
std::map<UINT, std::shared_ptr<Timer>> registry;
UINT last_id = 0;

// The timer whose thread this is, so that a kill from its own callback does not join itself.
thread_local const Timer* current_timer = nullptr;

UINT NextId() {
  do {
    ++last_id;
  } while (last_id == 0 || registry.count(last_id) != 0);
  return last_id;
}

// A one-shot timer that has fired leaves the registry by itself, unless it was killed first.
void Retire(const std::shared_ptr<Timer>& timer) {
  std::lock_guard lock(registry_mutex);
  auto it = registry.find(timer->id);
  if (it == registry.end() || it->second != timer) return;
  registry.erase(it);
  timer->thread.detach();
}

// Waits for deadline; false if the timer was stopped meanwhile.
bool SleepUntil(Timer& timer, Clock::time_point deadline) {
  std::unique_lock lock(timer.mutex);
  return !timer.wake.wait_until(lock, deadline, [&] { return timer.stopping; });
}

void Run(std::shared_ptr<Timer> timer) {
  current_timer = timer.get();
  prctl(PR_SET_TIMERSLACK, 1UL);  // wake at the deadline, not up to 50 us after it
  const Clock::time_point start = timer->start;
  int64_t tick = 1;
  while (SleepUntil(*timer, start + tick * timer->period)) {
    timer->callback(timer->id, 0, timer->user, 0, 0);
    if (!timer->periodic) {
      Retire(timer);
      return;
    }
    // The next deadline on the grid that is still ahead: a late callback skips the
    // deadlines it missed instead of running them back to back.
    const int64_t passed = (Clock::now() - start) / timer->period;
    tick = std::max(tick + 1, passed + 1);
  }
}

}  // namespace

MMRESULT timeSetEvent(UINT uDelay, UINT /*uResolution*/, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent) {
  if (uDelay == 0 || fptc == nullptr) return 0;
  if ((fuEvent & ~(TIME_PERIODIC | TIME_KILL_SYNCHRONOUS)) != 0) return 0;  // only function callbacks

  auto timer = std::make_shared<Timer>();
  timer->period = std::chrono::milliseconds(uDelay);
  timer->start = Clock::now();  // from the call, not from when the thread first runs
  timer->periodic = (fuEvent & TIME_PERIODIC) != 0;
  timer->callback = fptc;
  timer->user = dwUser;

  std::lock_guard lock(registry_mutex);
  timer->id = NextId();
  try {
    timer->thread = std::thread(Run, timer);
  } catch (const std::system_error&) {
    return 0;
  }
  registry.emplace(timer->id, timer);
  return timer->id;
}

MMRESULT timeKillEvent(UINT uTimerID) {
  std::shared_ptr<Timer> timer;
  {
    std::lock_guard lock(registry_mutex);
    auto it = registry.find(uTimerID);
    if (it == registry.end()) return MMSYSERR_INVALPARAM;
    timer = it->second;
    registry.erase(it);
  }
  {
    std::lock_guard lock(timer->mutex);
    timer->stopping = true;
  }
  timer->wake.notify_all();
  // From its own callback the thread cannot wait for itself; it sees the stop as soon as
  // the callback returns, before any further one could begin.
  if (current_timer == timer.get()) {
    timer->thread.detach();
  } else {
    timer->thread.join();
  }
  return TIMERR_NOERROR;
}
