// Input as SDL would deliver it, pushed into SDL's queue from the test.
#pragma once

#include <SDL.h>

#include <cstdlib>

// Windows of the program's own size: a scale in the caller's environment would enlarge them.
inline void UseOffscreenVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  unsetenv("PELLUX_SCALE");
}

inline void PushKey(Uint32 window, SDL_Keycode key, bool down, Uint16 mod = KMOD_NONE, bool repeat = false) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = window;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

inline void PushWindowEvent(Uint32 window, Uint8 what) {
  SDL_Event event = {};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window;
  event.window.event = what;
  SDL_PushEvent(&event);
}

inline void PushQuit() {
  SDL_Event event = {};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}
