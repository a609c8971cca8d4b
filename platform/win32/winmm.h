// The multimedia timer: periodic and one-shot callbacks on a thread of the timer's own.
#pragma once

#include "win32/types.h"

#ifndef CALLBACK
#define CALLBACK
#endif

typedef UINT MMRESULT;
typedef void(CALLBACK* LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1, DWORD_PTR dw2);

#define TIMERR_NOERROR 0
#define MMSYSERR_INVALPARAM 11

#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIME_KILL_SYNCHRONOUS 0x0100

// Starts a timer that calls fptc(id, 0, dwUser, 0, 0) every uDelay ms (TIME_PERIODIC) or
// once after uDelay ms (TIME_ONESHOT). Deadlines are absolute, so periods do not drift; a
// late callback is followed by the next deadline still ahead, never by a burst of missed
// ones. uResolution is accepted and ignored. Returns the timer's id, or 0 when uDelay is
// 0, fptc is NULL or fuEvent asks for a kind of callback other than a function.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK fptc, DWORD_PTR dwUser, UINT fuEvent);

// Stops a timer. Always synchronous, whatever the flags it was started with: when it
// returns, no callback of the timer is running and none will begin. Called from the
// timer's own callback it stops the timer without waiting for itself. MMSYSERR_INVALPARAM
// for an id that names no running timer.
// Unlike Windows, which runs every timer's callbacks on one thread, each timer here has a
// thread of its own, so two timers' callbacks may run at once: two callbacks that each
// stop the other timer wait for each other for good. The game has one timer.
MMRESULT timeKillEvent(UINT uTimerID);
