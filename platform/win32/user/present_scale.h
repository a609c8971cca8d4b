// The whole factor a window is presented at, as Windows treats a program that knows
// nothing of DPI: its client area and frames stay in its own pixels, and the system
// shows each of them as a block of factor x factor screen pixels.
#pragma once

#include <SDL.h>

// PELLUX_SCALE (1 to 8) when it is set; otherwise the screen's: the desktop's DPI on
// X11 (Xft.dpi, else the display's), 96 dpi a factor, 2 at 192, never more than fits
// the screen with a client area of width x height. A Wayland compositor scales such
// windows itself, so there it is 1. window is the (hidden) window about to be shown.
int PresentScale(SDL_Window* window, int width, int height);

// The factor for a DPI: whole multiples of 96, rounded up from three quarters.
int ScaleForDpi(double dpi);
