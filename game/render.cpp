// The frame renderer: the drawing preparation of Setup, Render and Paint.
#include "game/game.h"
#include "game/texts.h"
#include "res/resource.h"
#include "win32api.h"

namespace {

constexpr int kShipFrames = 25;
constexpr int kShipHalf = 8;    // the 16-pixel frame is drawn centred on the ship
constexpr int kBulletHalf = 2;  // the 4-pixel image is drawn centred on the bullet
constexpr COLORREF kWhite = RGB(255, 255, 255);

void MakeFont(CFont* font, int nHeight) {
  font->Attach(CreateFontA(nHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                           DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, STR_FONT_FACE));
}

}  // namespace

void CGame::PrepareDrawing() {
  // No result is tested: the game runs on whatever this leaves, and every drawing call
  // guards itself.
  m_dibBackground.Create(m_nWidth, m_nHeight, FORMAT_24BPP, RGB(0, 0, 0));
  m_dibBackBuffer.Create(m_nWidth, m_nHeight, FORMAT_24BPP, kWhite);
  m_dibShip.LoadBitmap(IDB_SHIP);
  m_dibBullet.LoadBitmap(IDB_BULLET);
  m_dibHoming.LoadBitmap(IDB_HOMING);
  MakeFont(&m_fontSmall, -11);
  MakeFont(&m_fontLarge, -40);
}

void CGame::Render(CDC* pDC) {
  // Both surfaces keep track of their writes (dib_surface.h), so this copies back only
  // what the last frame drew over the background.
  m_dibBackground.BlitAllIfValid(&m_dibBackBuffer, 0, 0);
  HDC hBack = m_dibBackBuffer.m_dc.m_hDC;

  // Positions are truncated to pixels first, then offset: (int)x - 8, not (int)(x - 8).
  for (POSITION pos = m_listStar.GetHeadPosition(); pos != nullptr;) {
    const Star& star = m_listStar.GetNext(pos);
    SetPixel(hBack, static_cast<int>(star.x), static_cast<int>(star.y), star.crColor);
  }

  m_dibShip.DrawFrame(&m_dibBackBuffer, static_cast<int>(m_dShipX) - kShipHalf, static_cast<int>(m_dShipY) - kShipHalf,
                      m_nShipFrame, kShipFrames, 0, true);

  // Opaque, black corners included: a later bullet covers an earlier one.
  for (POSITION pos = m_listBullet.GetHeadPosition(); pos != nullptr;) {
    const Bullet& bullet = m_listBullet.GetNext(pos);
    m_listBullet.PrefetchAt(pos);  // the next node, read while this bullet is drawn
    CDibSurface& image = bullet.bHoming ? m_dibHoming : m_dibBullet;
    image.BlitAll(&m_dibBackBuffer.m_dc, static_cast<int>(bullet.x) - kBulletHalf,
                  static_cast<int>(bullet.y) - kBulletHalf);
  }

  CDC& dc = m_dibBackBuffer.m_dc;
  dc.SetTextColor(kWhite);
  dc.SetBkMode(TRANSPARENT);
  CFont* pOldFont = dc.SelectObject(&m_fontSmall);
  RECT rcBand = {5, 5, m_nWidth - 5, 15};
  dc.DrawText(m_strTime, m_strTime.GetLength(), &rcBand, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.DrawText(m_strCount, m_strCount.GetLength(), &rcBand, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOldFont);
  pOldFont = dc.SelectObject(&m_fontLarge);
  RECT rcField = {0, 0, m_nWidth, m_nHeight};
  dc.DrawText(m_strMessage, m_strMessage.GetLength(), &rcField, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(pOldFont);

  m_dibBackBuffer.BlitAll(pDC, 0, 0);
  // From now on the back buffer holds a whole frame that a paint may show again.
  m_bPaintEnabled = TRUE;
}

void CGame::Paint(CDC* pDC) {
  if (m_bPaintEnabled) m_dibBackBuffer.BlitAll(pDC, 0, 0);
}
