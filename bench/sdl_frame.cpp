/*
 * Builds a 400 x 300 picture in memory with SDL. Init does the costly work once: it converts the
 * art to the target's format and renders the three texts with the font that GulimFontFile finds.
 * Compose then repaints the whole target from back to front, taking positions from its Scene but
 * not texts. It needs an Init that returned true, because it uses target_ unchecked.
 */
#include "sdl_frame.h"

#include <fontconfig/fontconfig.h>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// A surface in the window's format holding the image's pixels.
SDL_Surface* ToSurface(const SceneArt::Image& image, Uint32 format) {
  // This surface only points at image.bgr, with rows of width * 3 bytes and no padding. The
  // conversion makes a separate copy, so the result can outlive the image.
  SDL_Surface* bgr = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.bgr.data()), image.width,
                                                        image.height, 24, image.width * 3, SDL_PIXELFORMAT_BGR24);
  if (!bgr) return nullptr;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(bgr, format, 0);
  SDL_FreeSurface(bgr);
  return converted;
}

SDL_Surface* RenderText(TTF_Font* font, const std::string& text) {
  if (text.empty()) return nullptr;
  return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

}  // namespace

// Gives the closest match fontconfig has, which may be another family. Empty means that fontconfig
// did not start or named no file.
std::string GulimFontFile() {
  std::string file;
  if (!FcInit()) return file;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Baekmuk Gulim"));
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ko"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcLangSetDestroy(langs);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* path = nullptr;
  // path points into match, so it is copied before the pattern is destroyed.
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

SdlFrame::~SdlFrame() {
  for (SDL_Surface* s : {target_, ship_, bullet_, homing_, time_, count_, message_}) SDL_FreeSurface(s);
  if (ttf_) TTF_Quit();
}

bool SdlFrame::Init(const SceneArt& art, const Scene& texts, std::string* error) {
  target_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, SDL_BITSPERPIXEL(format_), format_);
  ship_ = ToSurface(art.ship, format_);
  bullet_ = ToSurface(art.bullet, format_);
  homing_ = ToSurface(art.homing, format_);
  if (!target_ || !ship_ || !bullet_ || !homing_) {
    *error = std::string("SDL surfaces: ") + SDL_GetError();
    return false;
  }
  // Pure black is the ship's transparent colour; run-length encoding is SDL's fast path
  // for colour-keyed sprites.
  SDL_SetColorKey(ship_, SDL_TRUE, SDL_MapRGB(ship_->format, 0, 0, 0));
  SDL_SetSurfaceRLE(ship_, 1);

  if (TTF_Init() != 0) {
    *error = std::string("TTF_Init: ") + TTF_GetError();
    return false;
  }
  // Set at once, so that the destructor calls TTF_Quit even if a later step fails.
  ttf_ = true;
  std::string file = GulimFontFile();
  if (file.empty()) {
    *error = "fontconfig has no font for 'Baekmuk Gulim' (lang ko)";
    return false;
  }
  // A Win32 height of -11 is an em of 11 pixels; SDL_ttf's point size at 72 dpi is the same.
  TTF_Font* small = TTF_OpenFont(file.c_str(), 11);
  TTF_Font* large = TTF_OpenFont(file.c_str(), 40);
  if (!small || !large) {
    *error = file + ": " + TTF_GetError();
    if (small) TTF_CloseFont(small);
    if (large) TTF_CloseFont(large);
    return false;
  }
  time_ = RenderText(small, texts.time);
  count_ = RenderText(small, texts.count);
  message_ = RenderText(large, texts.message);
  TTF_CloseFont(small);
  TTF_CloseFont(large);
  return true;
}

// Places a text as the game does: one line, centred (or against the right edge) and
// centred vertically in the rectangle, clipped to it.
void SdlFrame::BlitText(SDL_Surface* text, int left, int top, int right, int bottom, bool right_align) {
  if (!text) return;
  // In the count's box, 5 to 395 by 5 to 15, a text 100 wide and 14 high lands at x = 5 + 290 / 2
  // = 150 and y = 5 - 4 / 2 = 3; the clip then cuts two rows at the top and two at the bottom.
  SDL_Rect dst{right_align ? right - text->w : left + (right - left - text->w) / 2, top + (bottom - top - text->h) / 2,
               text->w, text->h};
  SDL_Rect clip{left, top, right - left, bottom - top};
  SDL_SetClipRect(target_, &clip);
  SDL_BlitSurface(text, nullptr, target_, &dst);
  // SDL_FillRect obeys the clip too, so a leftover one would keep the next Compose from clearing
  // the whole target.
  SDL_SetClipRect(target_, nullptr);
}

void SdlFrame::Compose(const Scene& scene) {
  SDL_FillRect(target_, nullptr, SDL_MapRGB(target_->format, 0, 0, 0));

  if (SDL_MUSTLOCK(target_)) SDL_LockSurface(target_);
  auto* pixels = static_cast<Uint8*>(target_->pixels);
  for (const Scene::Star& star : scene.stars) {
    int x = static_cast<int>(star.x), y = static_cast<int>(star.y);
    // The pixels are written directly, without SDL's clipping, so this check keeps them inside the
    // buffer.
    if (x < 0 || y < 0 || x >= target_->w || y >= target_->h) continue;
    Uint32 c = star.color;
    // Red is the low byte: 0x000000FF maps to 255, 0, 0.
    Uint32 pixel = SDL_MapRGB(target_->format, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    Uint8* p = pixels + y * target_->pitch + x * target_->format->BytesPerPixel;
    if (target_->format->BytesPerPixel == 4) {
      *reinterpret_cast<Uint32*>(p) = pixel;
    } else {  // 24 bits: the value's bytes, low byte first
      p[0] = pixel & 0xFF;
      p[1] = (pixel >> 8) & 0xFF;
      p[2] = (pixel >> 16) & 0xFF;
    }
  }
  // Must come before the blits, which SDL refuses on a locked surface.
  if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);

  // Frame 24 starts at 384 and ends at the strip's edge, 400. Subtracting half the size centres a
  // sprite on its position.
  SDL_Rect frame{16 * scene.shipFrame, 0, 16, 16};
  SDL_Rect at{static_cast<int>(scene.shipX) - 8, static_cast<int>(scene.shipY) - 8, 16, 16};
  SDL_BlitSurface(ship_, &frame, target_, &at);

  for (const Scene::Bullet& b : scene.bullets) {
    SDL_Rect dst{static_cast<int>(b.x) - 2, static_cast<int>(b.y) - 2, 4, 4};
    SDL_BlitSurface(b.homing ? homing_ : bullet_, nullptr, target_, &dst);
  }

  BlitText(time_, 5, 5, kWidth - 5, 15, true);
  BlitText(count_, 5, 5, kWidth - 5, 15, false);
  BlitText(message_, 0, 0, kWidth, kHeight, false);
}
