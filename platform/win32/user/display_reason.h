// Why a video driver could not reach its display, in words a player can act on.
#pragma once

#include <string>

// The Wayland display the Wayland library connects to: WAYLAND_DISPLAY, else wayland-0.
std::string WaylandDisplayName();

// "cannot connect to the X display ':1' (...)" for "x11", the same for "wayland" with
// the Wayland display, and SDL's own reason for any other driver.
std::string DisplayFailure(const std::string& driver, const std::string& sdl_reason);

// True, with the reason, when the driver cannot reach its display whatever it tries: a
// Wayland display whose socket is not there (spares the Wayland library's own
// complaint), whose compositor offers no seat, or without the OpenGL ES 2 library that
// draws the window (SDL's driver would crash on either).
bool DisplayCertainlyUnreachable(const std::string& driver, std::string* reason);
