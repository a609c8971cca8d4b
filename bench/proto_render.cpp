// TRANSITIONAL: the frame renderer as the game will have it, on drawing members of the
// bench's own, until CGame::Render lands; removed then.
#include <map>
#include <memory>

#include "afx/cdc.h"
#include "game/game.h"
#include "game/texts.h"
#include "gfx/dib_surface.h"
#include "resource.h"

namespace {
struct Drawing {
  CDibSurface bg, back, ship, bullet, homing;
  CFont small, large;
  Drawing() {
    bg.Create(400, 300, FORMAT_24BPP, 0);
    back.Create(400, 300, FORMAT_24BPP, 0xFFFFFF);
    ship.LoadBitmap(IDB_SHIP);
    bullet.LoadBitmap(IDB_BULLET);
    homing.LoadBitmap(IDB_HOMING);
    small.Attach(CreateFontA(-11, 0, 0, 0, 400, 0, 0, 0, 129, 3, 2, 1, 0x31, STR_FONT_FACE));
    large.Attach(CreateFontA(-40, 0, 0, 0, 400, 0, 0, 0, 129, 3, 2, 1, 0x31, STR_FONT_FACE));
  }
};
}  // namespace

void ProtoRender(CGame& g, CDC* pDC) {
  static std::map<CGame*, std::unique_ptr<Drawing>> all;
  auto& d = all[&g];
  if (!d) d = std::make_unique<Drawing>();
  d->bg.BlitAllIfValid(&d->back, 0, 0);
  POSITION pos = g.m_listStar.GetHeadPosition();
  while (pos) {
    const Star& s = g.m_listStar.GetNext(pos);
    SetPixel(d->back.m_dc.m_hDC, (int)s.x, (int)s.y, s.crColor);
  }
  d->ship.DrawFrame(&d->back, (int)g.m_dShipX - 8, (int)g.m_dShipY - 8, g.m_nShipFrame, 25, 0, true);
  pos = g.m_listBullet.GetHeadPosition();
  while (pos) {
    const Bullet& b = g.m_listBullet.GetNext(pos);
    (b.bHoming ? d->homing : d->bullet).BlitAll(&d->back.m_dc, (int)b.x - 2, (int)b.y - 2);
  }
  CDC& dc = d->back.m_dc;
  dc.SetTextColor(0xFFFFFF);
  dc.SetBkMode(TRANSPARENT);
  CFont* old = dc.SelectObject(&d->small);
  RECT hud{5, 5, g.m_nWidth - 5, 15};
  dc.DrawText(g.m_strTime, &hud, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  dc.DrawText(g.m_strCount, &hud, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old);
  old = dc.SelectObject(&d->large);
  RECT all_rc{0, 0, g.m_nWidth, g.m_nHeight};
  dc.DrawText(g.m_strMessage, &all_rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  dc.SelectObject(old);
  d->back.BlitAll(pDC, 0, 0);
}
