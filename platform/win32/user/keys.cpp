#include "keys.h"

#include <iterator>

namespace {

struct KeyMap {
  SDL_Keycode sdl;
  UINT vk;
};

// Keys other than letters and digits. Keypad Enter is Enter, as on Windows; the keypad's
// digits and point are below, as their codes follow Num Lock.
// clang-format off
constexpr KeyMap kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},     {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},        {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},    {SDLK_RETURN2, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},       {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},      {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},          {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},        {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},      {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},       {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},            {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},          {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},        {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},      {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},      {SDLK_HELP, VK_HELP},
    {SDLK_LGUI, VK_LWIN},          {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},   {SDLK_SLEEP, VK_SLEEP},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY}, {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_DIVIDE, VK_DIVIDE},   {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK}, {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},  {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},        {SDLK_LESS, VK_OEM_102},
};
// clang-format on

// The keypad's digits and point: their own codes while Num Lock is on and Shift is not
// held; otherwise, as on Windows, the codes of the keys printed beneath them (4 is Left,
// 8 is Up), so a keypad steers as the arrow keys do.
struct KeypadKey {
  SDL_Keycode sdl;
  UINT number;
  UINT beneath;
};
constexpr KeypadKey kKeypad[] = {
    {SDLK_KP_0, VK_NUMPAD0, VK_INSERT}, {SDLK_KP_1, VK_NUMPAD1, VK_END},         {SDLK_KP_2, VK_NUMPAD2, VK_DOWN},
    {SDLK_KP_3, VK_NUMPAD3, VK_NEXT},   {SDLK_KP_4, VK_NUMPAD4, VK_LEFT},        {SDLK_KP_5, VK_NUMPAD5, VK_CLEAR},
    {SDLK_KP_6, VK_NUMPAD6, VK_RIGHT},  {SDLK_KP_7, VK_NUMPAD7, VK_HOME},        {SDLK_KP_8, VK_NUMPAD8, VK_UP},
    {SDLK_KP_9, VK_NUMPAD9, VK_PRIOR},  {SDLK_KP_PERIOD, VK_DECIMAL, VK_DELETE},
};

constexpr SDL_Keycode kFunctionKeys[] = {SDLK_F1,  SDLK_F2,  SDLK_F3,  SDLK_F4,  SDLK_F5,  SDLK_F6,
                                         SDLK_F7,  SDLK_F8,  SDLK_F9,  SDLK_F10, SDLK_F11, SDLK_F12,
                                         SDLK_F13, SDLK_F14, SDLK_F15, SDLK_F16, SDLK_F17, SDLK_F18,
                                         SDLK_F19, SDLK_F20, SDLK_F21, SDLK_F22, SDLK_F23, SDLK_F24};

constexpr LPARAM kAltHeld = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kReleased = LPARAM(1) << 31;

bool IsAlt(SDL_Keycode key) { return key == SDLK_LALT || key == SDLK_RALT; }

}  // namespace

UINT VirtualKeyFromSdl(SDL_Keycode key, Uint16 mod) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  const bool numbers = (mod & KMOD_NUM) != 0 && (mod & KMOD_SHIFT) == 0;
  for (const KeypadKey& entry : kKeypad) {
    if (entry.sdl == key) return numbers ? entry.number : entry.beneath;
  }
  for (size_t i = 0; i < std::size(kFunctionKeys); ++i) {
    if (key == kFunctionKeys[i]) return VK_F1 + static_cast<UINT>(i);
  }
  for (const KeyMap& entry : kKeys) {
    if (entry.sdl == key) return entry.vk;
  }
  return 0;
}

BOOL KeyMessageFromSdl(HWND hwnd, const SDL_KeyboardEvent& key, UINT vk, MSG* msg) {
  if (vk == 0) return FALSE;
  const bool released = key.type == SDL_KEYUP;
  // The Alt key's own release no longer shows Alt in the modifiers.
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0 || IsAlt(key.keysym.sym);
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool system = (alt && !ctrl) || vk == VK_F10;

  LPARAM lparam = 1;
  if (alt && !ctrl) lparam |= kAltHeld;
  if (released) lparam |= kWasDown | kReleased;
  if (!released && key.repeat != 0) lparam |= kWasDown;

  *msg = MSG{};
  msg->hwnd = hwnd;
  msg->message = released ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
  msg->wParam = vk;
  msg->lParam = lparam;
  msg->time = key.timestamp;
  return TRUE;
}

MSG KeyReleaseMessage(HWND hwnd, UINT vk) {
  MSG msg = {};
  msg.hwnd = hwnd;
  msg.message = (vk == VK_MENU || vk == VK_F10) ? WM_SYSKEYUP : WM_KEYUP;
  msg.wParam = vk;
  msg.lParam = 1 | kWasDown | kReleased;
  msg.time = SDL_GetTicks();
  return msg;
}
