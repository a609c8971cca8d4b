// What SDL does not say or set for a window on X11, asked of the X server directly. Each
// call does nothing (or gives false) on any other video driver.
#pragma once

#include <SDL.h>

#include <vector>

#include "win32/types.h"

// Installs, once and before SDL's X11 driver starts (which keeps it as the handler it
// falls back on), an X error handler that forgives one error: SDL wakes a waiting
// window's thread with an event sent over a second connection, and one sent just before
// the window is destroyed may reach the server after it. Any other error, and a lost
// server, end the game with one line on stderr and status 1 (display_lost.h).
void X11InstallErrorHandlers();

// The DPI the desktop asks programs to draw at (the Xft.dpi resource), when it says one.
bool X11DesktopDpi(SDL_Window* window, double* dpi);

// The DPI of the X screen as the server states it (its size in pixels and millimetres).
bool X11ScreenDpi(SDL_Window* window, double* dpi);

// One image of a window's icon: ARGB rows, top row first.
struct IconImage {
  int width;
  int height;
  const DWORD* argb;
};

// Sets _NET_WM_ICON to every image given, so that the window manager picks the size it
// shows (SDL sets one). False when the window is not an X11 one.
bool X11SetIcons(SDL_Window* window, const std::vector<IconImage>& images);

// The frame's functions and buttons a window asks for, through the Motif hints that
// window managers (openbox, xfwm4, KWin, ...) read. False when not an X11 window.
struct FrameWish {
  bool title;     // a caption
  bool menu;      // the window menu
  bool close;     // a close box
  bool minimize;  // a minimise box
  bool maximize;  // a maximise box
  bool resize;    // a sizing border
};
bool X11SetFrameWish(SDL_Window* window, const FrameWish& wish);

// Only the boxes a window style names: a caption with a system menu has a close box, and
// minimise and maximise boxes only with WS_MINIMIZEBOX and WS_MAXIMIZEBOX.
FrameWish FrameWishOf(DWORD style);
