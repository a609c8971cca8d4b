// Num Lock's state under Wayland, as the compositor tells it. SDL 2.26's Wayland driver
// keeps a Num Lock flag of its own that starts off and turns only when the key is
// pressed, so with Num Lock on before the program started it has the keypad backwards
// (its arrows with Num Lock on, its digits with it off). The compositor tells every
// keyboard of the seat the locked modifiers, and so a keyboard of our own too.
#pragma once

#include <SDL.h>

// After a window of SDL's is made: on Wayland, a keyboard of our own on its display, the
// first time; elsewhere nothing.
void WaylandWatchLocks(SDL_Window* window);
// A key event's modifiers with Num Lock as the compositor last told it; as they are until
// it has told (and off Wayland).
Uint16 WaylandModifiers(Uint16 mod);
// Before SDL's video goes down: lets go of the display.
void WaylandStopWatchingLocks();
