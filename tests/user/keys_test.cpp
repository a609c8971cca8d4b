// Keys as the game's dialog receives them: virtual-key codes and lParam bits, system
// keys left to the dialog, Alt+F4, repeats, and releases on a focus loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sdl_events.h"
#include "test_dialog.h"

namespace {

constexpr LPARAM kAlt = LPARAM(1) << 29;
constexpr LPARAM kWasDown = LPARAM(1) << 30;
constexpr LPARAM kUp = LPARAM(1) << 31;

class Keys : public ::testing::Test {
 protected:
  void SetUp() override { UseOffscreenVideo(); }
};

struct Stroke {
  SDL_Keycode key;
  Uint16 mod;
};

TEST_F(Keys, EveryKeyReachesPreTranslateMessageAsItsVirtualKey) {
  struct Case {
    Stroke stroke;
    UINT vk;
  };
  const Case cases[] = {
      {{SDLK_RETURN, 0}, VK_RETURN},
      {{SDLK_KP_ENTER, 0}, VK_RETURN},
      {{SDLK_ESCAPE, 0}, VK_ESCAPE},
      {{SDLK_TAB, 0}, VK_TAB},
      {{SDLK_SPACE, 0}, VK_SPACE},
      {{SDLK_a, 0}, 'A'},
      {{SDLK_z, KMOD_LSHIFT}, 'Z'},
      {{SDLK_0, 0}, '0'},
      {{SDLK_9, 0}, '9'},
      {{SDLK_LEFT, 0}, VK_LEFT},
      {{SDLK_UP, 0}, VK_UP},
      {{SDLK_RIGHT, 0}, VK_RIGHT},
      {{SDLK_DOWN, 0}, VK_DOWN},
      {{SDLK_F1, 0}, VK_F1},
      {{SDLK_F4, 0}, VK_F4},
      {{SDLK_F12, 0}, VK_F12},
      {{SDLK_LSHIFT, 0}, VK_SHIFT},
      {{SDLK_RCTRL, 0}, VK_CONTROL},
      // The keypad: its digits with Num Lock on and Shift not held, else what is beneath.
      {{SDLK_KP_5, KMOD_NUM}, VK_NUMPAD5},
      {{SDLK_KP_PERIOD, KMOD_NUM}, VK_DECIMAL},
      {{SDLK_KP_4, 0}, VK_LEFT},
      {{SDLK_KP_8, KMOD_NUM | KMOD_LSHIFT}, VK_UP},
      {{SDLK_KP_5, 0}, VK_CLEAR},
      {{SDLK_KP_0, KMOD_RSHIFT}, VK_INSERT},
      {{SDLK_KP_PERIOD, 0}, VK_DELETE},
      {{SDLK_BACKSPACE, 0}, VK_BACK},
      {{SDLK_DELETE, 0}, VK_DELETE},
      {{SDLK_HOME, 0}, VK_HOME},
      {{SDLK_PAGEDOWN, 0}, VK_NEXT},
      {{SDLK_COMMA, 0}, VK_OEM_COMMA},
      // AltGr is Ctrl+Alt: an ordinary key, not a system key.
      {{SDLK_q, KMOD_RALT | KMOD_LCTRL}, 'Q'},
  };
  TestDialog dlg;
  dlg.on_init = [&](TestDialog& d) {
    for (const Case& c : cases) {
      PushKey(d.SdlId(), c.stroke.key, true, c.stroke.mod);
      PushKey(d.SdlId(), c.stroke.key, false, c.stroke.mod);
    }
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);

  ASSERT_EQ(dlg.keys.size(), 2 * std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(SDL_GetKeyName(cases[i].stroke.key));
    const MSG& down = dlg.keys[2 * i];
    const MSG& up = dlg.keys[2 * i + 1];
    EXPECT_EQ(down.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(down.wParam, cases[i].vk);
    EXPECT_EQ(down.lParam, 1);
    EXPECT_EQ(up.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(up.wParam, cases[i].vk);
    EXPECT_EQ(up.lParam, 1 | kWasDown | kUp);
  }
  // Enter, Esc and Tab were the game's: no OK, no cancel but the close, no characters.
  EXPECT_EQ(dlg.oks, 0);
  EXPECT_EQ(dlg.cancels, 1);
  EXPECT_TRUE(Only(dlg.seen, WM_CHAR).empty());
  EXPECT_TRUE(Only(dlg.seen, WM_SYSKEYDOWN).empty());
}

TEST_F(Keys, AltCombinationsAndF10AreSystemKeysTheGameNeverTakes) {
  struct Case {
    Stroke stroke;
    bool down;
    UINT message;
    UINT vk;
    LPARAM lparam;
  };
  const Case cases[] = {
      {{SDLK_F10, 0}, true, WM_SYSKEYDOWN, VK_F10, 1},
      {{SDLK_F10, 0}, false, WM_SYSKEYUP, VK_F10, 1 | kWasDown | kUp},
      {{SDLK_LALT, KMOD_LALT}, true, WM_SYSKEYDOWN, VK_MENU, 1 | kAlt},
      {{SDLK_x, KMOD_LALT}, true, WM_SYSKEYDOWN, 'X', 1 | kAlt},
      {{SDLK_x, KMOD_LALT}, false, WM_SYSKEYUP, 'X', 1 | kAlt | kWasDown | kUp},
      {{SDLK_LEFT, KMOD_RALT}, true, WM_SYSKEYDOWN, VK_LEFT, 1 | kAlt},
      {{SDLK_LALT, 0}, false, WM_SYSKEYUP, VK_MENU, 1 | kAlt | kWasDown | kUp},  // Alt's own release
  };
  TestDialog dlg;
  dlg.on_init = [&](TestDialog& d) {
    for (const Case& c : cases) PushKey(d.SdlId(), c.stroke.key, c.down, c.stroke.mod);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);

  EXPECT_TRUE(dlg.keys.empty());
  std::vector<MSG> system;
  for (const MSG& msg : dlg.seen) {
    if (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) system.push_back(msg);
  }
  ASSERT_EQ(system.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(system[i].message, cases[i].message);
    EXPECT_EQ(system[i].wParam, cases[i].vk);
    EXPECT_EQ(system[i].lParam, cases[i].lparam);
  }
  EXPECT_EQ(dlg.cancels, 1);  // only the close at the end
}

TEST_F(Keys, AltF4ClosesTheDialogAsCancelButF4AloneDoesNot) {
  TestDialog dlg;
  dlg.on_init = [](TestDialog& d) {
    PushKey(d.SdlId(), SDLK_F4, true);
    PushKey(d.SdlId(), SDLK_F4, false);
    PushKey(d.SdlId(), SDLK_LALT, true, KMOD_LALT);
    PushKey(d.SdlId(), SDLK_F4, true, KMOD_LALT);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);  // not the watchdog's result
  EXPECT_EQ(dlg.cancels, 1);
  ASSERT_EQ(dlg.keys.size(), 2u);  // the plain F4 was the game's
  EXPECT_EQ(dlg.keys[0].wParam, static_cast<WPARAM>(VK_F4));
  EXPECT_EQ(Only(dlg.seen, WM_SYSCOMMAND).size(), 1u);
}

TEST_F(Keys, AutoRepeatArrivesAsKeyDownEveryTime) {
  TestDialog dlg;
  dlg.on_init = [](TestDialog& d) {
    PushKey(d.SdlId(), SDLK_LEFT, true);
    PushKey(d.SdlId(), SDLK_LEFT, true, KMOD_NONE, true);
    PushKey(d.SdlId(), SDLK_LEFT, true, KMOD_NONE, true);
    PushKey(d.SdlId(), SDLK_LEFT, false);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  ASSERT_EQ(dlg.keys.size(), 4u);
  const LPARAM expected[] = {1, 1 | kWasDown, 1 | kWasDown, 1 | kWasDown | kUp};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(dlg.keys[i].message, static_cast<UINT>(i < 3 ? WM_KEYDOWN : WM_KEYUP));
    EXPECT_EQ(dlg.keys[i].wParam, static_cast<WPARAM>(VK_LEFT));
    EXPECT_EQ(dlg.keys[i].lParam, expected[i]);
  }
}

// The code a key was pressed with stays its code until it is let go: otherwise Num Lock
// pressed while keypad 4 is held would leave Left down for good.
TEST_F(Keys, AKeyKeepsTheCodeOfItsPressThoughNumLockChanges) {
  TestDialog dlg;
  dlg.on_init = [](TestDialog& d) {
    PushKey(d.SdlId(), SDLK_KP_4, true);
    PushKey(d.SdlId(), SDLK_NUMLOCKCLEAR, true, KMOD_NUM);
    PushKey(d.SdlId(), SDLK_NUMLOCKCLEAR, false, KMOD_NUM);
    PushKey(d.SdlId(), SDLK_KP_4, true, KMOD_NUM, true);
    PushKey(d.SdlId(), SDLK_KP_4, false, KMOD_NUM);
    PushKey(d.SdlId(), SDLK_KP_4, true, KMOD_NUM);  // a new press takes the new state
    PushKey(d.SdlId(), SDLK_KP_4, false);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  struct Expected {
    UINT message;
    UINT vk;
  };
  const Expected expected[] = {
      {WM_KEYDOWN, VK_LEFT}, {WM_KEYDOWN, VK_NUMLOCK}, {WM_KEYUP, VK_NUMLOCK}, {WM_KEYDOWN, VK_LEFT},
      {WM_KEYUP, VK_LEFT},   {WM_KEYDOWN, VK_NUMPAD4}, {WM_KEYUP, VK_NUMPAD4},
  };
  ASSERT_EQ(dlg.keys.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dlg.keys[i].message, expected[i].message);
    EXPECT_EQ(dlg.keys[i].wParam, expected[i].vk);
  }
}

TEST_F(Keys, KeysHeldAcrossAFocusLossAreReleasedOnce) {
  struct Case {
    const char* name;
    bool sdl_releases;  // SDL's keyboard reset sends the releases, without a window, before the focus event
  };
  for (const Case c : {Case{"released by SDL", true}, Case{"not released by SDL", false}}) {
    SCOPED_TRACE(c.name);
    TestDialog dlg;
    dlg.on_init = [&](TestDialog& d) {
      PushKey(d.SdlId(), SDLK_LALT, true, KMOD_LALT);  // Alt+Tab takes the focus away
      PushKey(d.SdlId(), SDLK_LEFT, true);
      PushKey(d.SdlId(), SDLK_KP_4, true);  // Left as well, with Num Lock off
      PushKey(d.SdlId(), SDLK_UP, true);
      if (c.sdl_releases) {
        PushKey(0, SDLK_LALT, false);
        PushKey(0, SDLK_LEFT, false);
        PushKey(0, SDLK_KP_4, false);
        PushKey(0, SDLK_UP, false);
      }
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_FOCUS_LOST);
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_FOCUS_GAINED);
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_FOCUS_LOST);  // nothing is held any more
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
    };
    EXPECT_EQ(dlg.RunModal(), IDCANCEL);
    // Each key SDL lets go is a release; of the releases made here, one a code.
    std::vector<WPARAM> codes;
    for (const MSG& up : Only(dlg.keys, WM_KEYUP)) {
      codes.push_back(up.wParam);
      EXPECT_EQ(up.lParam, 1 | kWasDown | kUp);
    }
    std::sort(codes.begin(), codes.end());
    const std::vector<WPARAM> left_up = {VK_LEFT, VK_UP}, left_left_up = {VK_LEFT, VK_LEFT, VK_UP};
    EXPECT_EQ(codes, c.sdl_releases ? left_left_up : left_up);
    // Alt's release is a system key, as Alt's own release always is: never the game's.
    const std::vector<MSG> system_ups = Only(dlg.seen, WM_SYSKEYUP);
    ASSERT_EQ(system_ups.size(), 1u);
    EXPECT_EQ(system_ups[0].wParam, static_cast<WPARAM>(VK_MENU));
  }
}

}  // namespace
