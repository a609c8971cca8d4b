// SDL key events as the window messages Windows would post for them.
#pragma once

#include <SDL.h>

#include "win32/types.h"

// The virtual-key code of an SDL key with the modifiers mod (the keypad's digits follow
// Num Lock and Shift); 0 for a key Windows has no code for.
UINT VirtualKeyFromSdl(SDL_Keycode key, Uint16 mod);

// The message for the key event with the virtual key vk: WM_KEYDOWN/WM_KEYUP, or
// WM_SYSKEYDOWN/WM_SYSKEYUP with Alt held (and not Ctrl, which makes AltGr) and for F10.
// lParam: repeat count 1, bit 29 while Alt is held, bit 30 for a repeat or a release, bit
// 31 for a release. FALSE for a vk of 0.
BOOL KeyMessageFromSdl(HWND hwnd, const SDL_KeyboardEvent& key, UINT vk, MSG* msg);

// The release of vk as posted when the window loses the keyboard with the key held.
MSG KeyReleaseMessage(HWND hwnd, UINT vk);
