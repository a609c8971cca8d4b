// What SDL does not say or set for a window on X11, asked of the X server directly. Each
// call does nothing (or gives false) on any other video driver.
#pragma once

#include <SDL.h>

// The DPI the desktop asks programs to draw at (the Xft.dpi resource), when it says one.
bool X11DesktopDpi(SDL_Window* window, double* dpi);

// The DPI of the X screen as the server states it (its size in pixels and millimetres).
bool X11ScreenDpi(SDL_Window* window, double* dpi);
