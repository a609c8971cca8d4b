// Fonts and text, handed to the font engine, which draws straight into the DC's bitmap.
#include <memory>

#include "objects.h"
#include "win32/font/font_engine.h"
#include "win32/gdi.h"

using namespace w32gdi;

// The unnamed parameters (width, escapement, underline, quality and the like) are accepted and
// have no effect. A null face name reaches the engine as an empty string.
HFONT CreateFontA(int cHeight, int, int, int, int cWeight, DWORD bItalic, DWORD, DWORD, DWORD iCharSet, DWORD, DWORD,
                  DWORD, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
  w32font::FontRequest request{cHeight,
                               cWeight,
                               bItalic != 0,
                               static_cast<BYTE>(iCharSet),
                               static_cast<BYTE>(iPitchAndFamily),
                               pszFaceName != nullptr ? pszFaceName : ""};
  w32font::Font* engineFont = w32font::CreateFont(request);
  // Checked before a Font is made, so a request the engine turns down adds nothing to the handle
  // table.
  if (engineFont == nullptr) return nullptr;
  auto font = std::make_unique<Font>();
  font->font = engineFont;
  return static_cast<HFONT>(AddLocked(std::move(font)));
}

int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  // Measuring (DT_CALCRECT) is not part of this subset; it must not draw instead.
  if (lpchText == nullptr || lprc == nullptr || cchText < -1 || (format & DT_CALCRECT) != 0) return 0;
  PixelView view;
  w32font::Font* engineFont;
  bool stockFont;
  COLORREF color, bkColor;
  bool opaque;
  {
    // Everything the drawing needs is copied out while the table is locked; the engine then runs
    // after the lock is released, working from these copies.
    Table& table = Table::Get();
    TableLock lock(table.Lock());
    Dc* dc = table.Find<Dc>(hdc, Kind::kDc);
    if (dc == nullptr) return 0;
    const PixelFormat& f = dc->bitmap->format;
    if (f.bpp != 24 && !f.plain32) return 0;  // the engine draws B, G, R (X) pixels only
    view = dc->bitmap->View();
    engineFont = dc->font->font;
    stockFont = dc->font->stock;
    color = dc->textColor;
    bkColor = dc->bkColor;
    opaque = dc->bkMode == OPAQUE;
  }
  // For the stock font the pointer read from the Font is replaced here, outside the locked block.
  if (stockFont) engineFont = StockEngineFont();
  if (engineFont == nullptr) return 0;
  w32font::Target target{view.bits, view.width, view.height, view.stride, view.format->bpp};
  RECT drawn;
  const int height = w32font::DrawText(engineFont, target, lpchText, cchText, *lprc, format, color & 0xFFFFFF, opaque,
                                       bkColor & 0xFFFFFF, &drawn);
  // Logged after the draw, because the rectangle touched is known only from what the engine
  // reports in drawn. Without this a later whole copy would skip the text's pieces. An empty
  // rectangle is ignored by Wrote.
  if (view.log != nullptr) view.log->Wrote(drawn.left, drawn.top, drawn.right, drawn.bottom);
  return height;
}
