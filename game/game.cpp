#include "game/game.h"

#include "game/texts.h"
#include "crt/clock.h"

CGame::CGame()
    : m_bPaintEnabled(FALSE),
      m_nWidth(0),
      m_nHeight(0),
      m_nShipFrame(2),
      m_nPlayWidth(0),
      m_nPlayHeight(0),
      m_dShipX(0.0),
      m_dShipY(0.0),
      m_dShipVX(0.0),
      m_dShipVY(0.0),
      m_nKeys(0),
      m_nState(STATE_READY),
      m_dwStartTick(0),
      m_nTargetCount(50) {}

CGame::~CGame() {}

void CGame::Setup(int nWidth, int nHeight) {
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  PrepareDrawing();
  Reset();
}

void CGame::Reset() {
  m_nTargetCount = 50;
  m_dShipVX = m_dShipVY = 0.0;
  m_nShipFrame = 2;  // what the ready screen shows, not the at-rest frame 12
  m_nPlayWidth = m_nWidth;
  m_nPlayHeight = m_nHeight;
  m_dShipX = m_nWidth / 2;
  m_dShipY = m_nHeight / 2;
  m_listBullet.RemoveAll();
  SpawnBullets(FALSE);
  SpawnStars();
}

void CGame::OnKeyDown(UINT nChar) {
  switch (nChar) {
    case VK_RETURN:
      if (m_nState == STATE_READY) {
        // The world was dealt when the ready screen began; play starts on it as it is.
        m_dwStartTick = crt_tick_count();
        m_nState = STATE_PLAYING;
      } else if (m_nState == STATE_GAMEOVER) {
        m_nState = STATE_READY;
        Reset();
      }
      break;
    case VK_DOWN: m_nKeys |= KEY_DOWN; break;
    case VK_UP: m_nKeys |= KEY_UP; break;
    case VK_LEFT: m_nKeys |= KEY_LEFT; break;
    case VK_RIGHT: m_nKeys |= KEY_RIGHT; break;
    default: break;
  }
}

void CGame::OnKeyUp(UINT nChar) {
  switch (nChar) {
    case VK_DOWN: m_nKeys &= ~KEY_DOWN; break;
    case VK_UP: m_nKeys &= ~KEY_UP; break;
    case VK_LEFT: m_nKeys &= ~KEY_LEFT; break;
    case VK_RIGHT: m_nKeys &= ~KEY_RIGHT; break;
    default: break;
  }
}

void CGame::Update() {
  // The tick comes after 30 ms asleep, which empties the caches: the two lists' nodes are
  // asked for together, once a tick, before this tick's walks of them (Update's in play,
  // Render's on every screen) would meet them one miss at a time.
  m_listBullet.Prefetch();
  m_listStar.Prefetch();
  if (m_nState == STATE_READY) {
    m_strMessage = STR_READY;
    return;
  }
  if (m_nState == STATE_GAMEOVER) {
    m_strMessage = STR_GAMEOVER;
    return;
  }
  UpdateTexts();
  MoveShip();
  if (MoveBullets()) return;  // a hit ends the tick at once
  SpawnBullets(FALSE);
  GrowTarget();
  MoveStars();
}

void CGame::UpdateTexts() {
  m_strMessage = "";
  m_strTime.Format(STR_TIME_FORMAT, static_cast<double>(ElapsedTicks()) * 0.001);
  // Written before this tick's growth, so the count shows a growth one tick late.
  m_strCount.Format(STR_COUNT_FORMAT, m_nTargetCount);
}

DWORD CGame::ElapsedTicks() const { return crt_tick_count() - m_dwStartTick; }

void CGame::GrowTarget() {
  int nOld = m_nTargetCount;
  m_nTargetCount = static_cast<int>(ElapsedTicks() / 2000 + 50);
  if (m_nTargetCount != nOld) SpawnBullets(TRUE);
}
