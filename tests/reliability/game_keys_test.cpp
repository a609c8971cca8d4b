// The game window's keys as SDL delivers them, through the window layer's translation to
// the game: an arrow let go while Alt is held (on the way to Alt+Tab or Alt+F4) arrives
// as a system key and must still release the arrow in the game; the keypad steers with
// Num Lock off, and a keypad arrow is released though Num Lock came on while it was held.
// And as Windows tells a focus leaving (WM_KILLFOCUS, no release with it), the game window
// itself lets go of the keys held. During a replay the recording plays the keys, not the
// player.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/game_dlg.h"
#include "scratch_dir.h"

namespace {

void PushKey(SDL_Keycode key, bool down, Uint16 mod) {
  SDL_Event event = {};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = 0;  // the window with the keyboard
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

struct Press {
  SDL_Keycode key;
  bool down;
  Uint16 mod;
};

// Plays the presses once the window is up; F2 among them sends the window WM_KILLFOCUS,
// and F1 after them reads the game's held keys and closes the window.
class KeysDlg : public CGameDlg {
 public:
  explicit KeysDlg(std::vector<Press> presses) : m_presses(std::move(presses)) {}
  int m_nKeysAtEnd = -1;

  BOOL OnInitDialog() override {
    CGameDlg::OnInitDialog();
    for (const Press& p : m_presses) PushKey(p.key, p.down, p.mod);
    PushKey(SDLK_F1, true, KMOD_NONE);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1) {
      {
        std::lock_guard<std::mutex> lock(m_lock);
        m_nKeysAtEnd = m_game.m_nKeys;
      }
      ::PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
      return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F2) {
      ::SendMessageA(m_hWnd, WM_KILLFOCUS, 0, 0);
      return TRUE;
    }
    return CGameDlg::PreTranslateMessage(pMsg);
  }

 private:
  std::vector<Press> m_presses;
};

}  // namespace

TEST(GameKeys, AnArrowIsReleasedThoughModifiersChangeWhileItIsHeld) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    const char* name;
    std::vector<Press> presses;
    int keys;  // the game's held keys at the end
  } cases[] = {
      {"the arrow let go with Alt held",
       {{SDLK_LEFT, true, KMOD_NONE},
        {SDLK_LALT, true, KMOD_LALT},
        {SDLK_LEFT, false, KMOD_LALT},
        {SDLK_LALT, false, KMOD_NONE}},
       0},
      {"Alt let go first",
       {{SDLK_UP, true, KMOD_NONE},
        {SDLK_LALT, true, KMOD_LALT},
        {SDLK_LALT, false, KMOD_NONE},
        {SDLK_UP, false, KMOD_NONE}},
       0},
      {"still held after Alt came and went",
       {{SDLK_RIGHT, true, KMOD_NONE}, {SDLK_LALT, true, KMOD_LALT}, {SDLK_LALT, false, KMOD_NONE}},
       KEY_RIGHT},
      {"keypad 4 with Num Lock off", {{SDLK_KP_4, true, KMOD_NONE}}, KEY_LEFT},
      {"keypad 8 with Num Lock on", {{SDLK_KP_8, true, KMOD_NUM}}, 0},
      {"keypad 8 let go after Num Lock came on",
       {{SDLK_KP_8, true, KMOD_NONE},
        {SDLK_KP_2, true, KMOD_NONE},
        {SDLK_NUMLOCKCLEAR, true, KMOD_NUM},
        {SDLK_NUMLOCKCLEAR, false, KMOD_NUM},
        {SDLK_KP_8, false, KMOD_NUM}},
       KEY_DOWN},
  };
  for (const Case& c : cases) {
    KeysDlg dlg(c.presses);
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nKeysAtEnd, c.keys) << c.name;
  }
}

TEST(GameKeys, TheKeysHeldAreLetGoWhenTheFocusLeaves) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  struct Case {
    const char* name;
    std::vector<Press> presses;
    int keys;
  } cases[] = {
      {"two arrows held as the focus leaves",
       {{SDLK_LEFT, true, KMOD_NONE}, {SDLK_UP, true, KMOD_NONE}, {SDLK_F2, true, KMOD_NONE}},
       0},
      {"an arrow pressed after the focus came back",
       {{SDLK_LEFT, true, KMOD_NONE}, {SDLK_F2, true, KMOD_NONE}, {SDLK_RIGHT, true, KMOD_NONE}},
       KEY_RIGHT},
  };
  for (const Case& c : cases) {
    KeysDlg dlg(c.presses);
    dlg.DoModal();
    EXPECT_EQ(dlg.m_nKeysAtEnd, c.keys) << c.name;
  }
}

TEST(GameKeys, DuringAReplayThePlayersKeysAreIgnored) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // A recording of a long ready screen with no key of its own: whatever the game holds at
  // the end came from the player.
  const std::string path = ScratchDir() + "/ready.keys";
  std::ofstream(path) << "# end 100000 t=100000 state=0\n";
  KeysDlg dlg({{SDLK_LEFT, true, KMOD_NONE}, {SDLK_UP, true, KMOD_NONE}});
  std::string error;
  ASSERT_TRUE(dlg.ReplayFrom(path, &error)) << error;
  dlg.DoModal();
  EXPECT_EQ(dlg.m_nKeysAtEnd, 0);
}
