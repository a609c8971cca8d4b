// The peer the game's renderer is measured against: the same frame composed the way an
// SDL2 programmer would compose it in software, on SDL surfaces of one format (the
// window surface's usual 32 bits, or the game's own 24), the texts rendered once by
// SDL_ttf.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <string>

#include "scene.h"

class SdlFrame {
 public:
  // format: SDL_PIXELFORMAT_XRGB8888 or SDL_PIXELFORMAT_BGR24.
  explicit SdlFrame(Uint32 format) : format_(format) {}
  SdlFrame(const SdlFrame&) = delete;
  SdlFrame& operator=(const SdlFrame&) = delete;
  ~SdlFrame();

  // Converts the art, opens the font and renders the scene's texts once. False with a
  // reason in *error when SDL, SDL_ttf or the font cannot be had.
  bool Init(const SceneArt& art, const Scene& texts, std::string* error);

  // Composes one frame onto the stand-in window surface.
  void Compose(const Scene& scene);

  SDL_Surface* Target() const { return target_; }

 private:
  void BlitText(SDL_Surface* text, int left, int top, int right, int bottom, bool right_align);

  Uint32 format_;
  SDL_Surface* target_ = nullptr;
  SDL_Surface* ship_ = nullptr;
  SDL_Surface* bullet_ = nullptr;
  SDL_Surface* homing_ = nullptr;
  SDL_Surface* time_ = nullptr;
  SDL_Surface* count_ = nullptr;
  SDL_Surface* message_ = nullptr;
  bool ttf_ = false;
};

// The file fontconfig gives for the game's face ("Baekmuk Gulim", Korean), or "".
std::string GulimFontFile();
