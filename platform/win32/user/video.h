// SDL's video subsystem, brought up with the first window and shut down with the last,
// and the two events of our own that other threads push to the window's thread.
#pragma once

#include <SDL.h>

#include <string>

#include "win32/types.h"

// Window's thread. False, with SDL's reason in *error, when there is no display.
bool VideoAcquire(std::string* error);
void VideoRelease();
bool VideoRunning();

// Any thread; never waits for the window's thread. Nothing happens while video is down.
// RequestPresent is false when its event did not go into the queue (video down, or SDL's
// queue full): no present will come of it.
bool RequestPresent(HWND hwnd);
void WakeWindowThread();

// The types of those events (0 while video was never up).
Uint32 PresentEventType();
Uint32 WakeEventType();
