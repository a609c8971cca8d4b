#include "game_fonts.h"

#include "win32/gdi.h"

namespace fonttest {

FontPtr MakeGameFont(int height) {
  w32font::FontRequest request{height, FW_NORMAL, false, HANGUL_CHARSET, FIXED_PITCH | FF_MODERN, kGulim};
  return FontPtr(w32font::CreateFont(request));
}

w32font::Font* SmallFont() {
  static FontPtr font = MakeGameFont(-11);
  return font.get();
}

w32font::Font* LargeFont() {
  static FontPtr font = MakeGameFont(-40);
  return font.get();
}

}  // namespace fonttest
