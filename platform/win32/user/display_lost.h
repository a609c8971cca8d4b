// The game's end when its display goes away under it, or refuses it a request.
#pragma once

#include <SDL.h>

// Writes "PROGRAM: MESSAGE" on stderr and ends the process with status 1, for the first
// thread that calls it; any other caller waits for that end. Both of the game's display
// connections can meet the same trouble at about the same time, each on its own thread,
// while a tick draws on the timer's: so no destructor runs (two threads in exit() at
// once is undefined, and destructors could wait on the very connection in trouble). A
// recording loses nothing: each tick's lines are on disk already, in the .partial file.
[[noreturn]] void EndForLostDisplay(const char* message);

// SDL reports a Wayland compositor that went away as a quit, the way it reports SIGTERM
// and SIGINT. Ends the game as above when the window's Wayland connection has failed;
// does nothing for a live one, or on any other video driver.
void EndIfCompositorLost(SDL_Window* window);
