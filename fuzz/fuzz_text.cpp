// Text drawing on arbitrary bytes: DrawTextA with a code page 949 font, as the game draws
// its texts, and with a Windows-1252 one. Every byte sequence must be drawn and measured
// within the text's own bytes (a bad or cut-off sequence is a '?'), alike the second time
// (when the font has it kept decoded), and no wider than one wide character a byte.
#include <cstdint>
#include <cstdlib>

#include "canvas.h"
#include "win32/gdi.h"

namespace {

// The canvas and the two fonts, made once: a font's face lookup through fontconfig costs
// more than a run. Deleted at exit, so that nothing is left for the leak check.
struct Scene {
  Scene() {
    hangul = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                         DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, "\xB1\xBC\xB8\xB2");  // "굴림"
    western = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "Sans");
    if (hangul == nullptr || western == nullptr) abort();
    oldFont = SelectObject(canvas.dc, hangul);
    SetTextColor(canvas.dc, RGB(255, 255, 255));
    SetBkMode(canvas.dc, TRANSPARENT);
  }
  ~Scene() {
    SelectObject(canvas.dc, oldFont);
    DeleteObject(hangul);
    DeleteObject(western);
  }
  Canvas canvas{120, 40};
  HFONT hangul, western;
  HGDIOBJ oldFont;
};

// The bytes' width as DT_CALCRECT measures it, after they are drawn centred and cut at
// the bitmap's edges.
LONG DrawAndMeasure(HDC dc, const char* text, int length) {
  RECT field = {0, 0, 120, 40};
  DrawTextA(dc, text, length, &field, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  RECT measured = {0, 0, 0, 0};
  DrawTextA(dc, text, length, &measured, DT_CALCRECT | DT_SINGLELINE);
  return measured.right - measured.left;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scene scene;
  if (size > 4096) return 0;  // a text the game draws is a few dozen bytes
  // libFuzzer hands each input in a block of its own size, so a read past the text is one
  // past the block.
  const char* text = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(size);

  SelectObject(scene.canvas.dc, scene.hangul);
  const LONG width = DrawAndMeasure(scene.canvas.dc, text, length);
  if (DrawAndMeasure(scene.canvas.dc, text, length) != width) abort();  // kept decoded: the same text
  // At most a character a byte, none of an 11-pixel face wider than this.
  constexpr LONG kWidest = 64;
  if (width < 0 || width > static_cast<LONG>(size) * kWidest) abort();

  SelectObject(scene.canvas.dc, scene.western);
  DrawAndMeasure(scene.canvas.dc, text, length);
  return 0;
}
