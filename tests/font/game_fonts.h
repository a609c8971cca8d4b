// The game's two fonts, as its drawing preparation asks for them, and the game's texts.
#pragma once

#include <memory>

#include "font_engine.h"

namespace fonttest {

struct FontDeleter {
  void operator()(w32font::Font* font) const { w32font::DestroyFont(font); }
};
using FontPtr = std::unique_ptr<w32font::Font, FontDeleter>;

// "굴림" in code page 949.
inline constexpr char kGulim[] = "\xB1\xBC\xB8\xB2";
inline constexpr char kReady[] = "\xC1\xD8\x20\xBA\xF1";                     // 준 비
inline constexpr char kGameOver[] = "\xB2\xB2\xC0\xD3\x20\xBF\xC0\xB9\xF6";  // 께임 오버
inline constexpr char kTime[] = "12.34\xC3\xCA";                             // 12.34초
inline constexpr char kCount[] = "\xC3\xD1\xBE\xCB:50";                      // 총알:50

// CreateFont with the game's parameters at the given height (-11 or -40).
FontPtr MakeGameFont(int height);

// Shared across a test binary; made on first use.
w32font::Font* SmallFont();
w32font::Font* LargeFont();

}  // namespace fonttest
