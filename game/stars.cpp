// Dealing the background stars and their pass in a play tick.
#include "crt/rand.h"
#include "game/game.h"

namespace {
constexpr int kStarCount = 100;
}

void CGame::SpawnStars() {
  Star::s_nWrapWidth = m_nWidth;
  Star::s_nWrapHeight = m_nHeight;
  while (m_listStar.GetCount() < kStarCount) {
    // Six draws a star, in this order.
    Star s;
    s.vy = (crt_rand() % 100) * 0.025 + 0.5;
    s.x = crt_rand() % m_nWidth;
    s.y = crt_rand() % m_nHeight;
    int nBlue = crt_rand() % 200;
    int nGreen = crt_rand() % 200;
    int nRed = crt_rand() % 200;
    s.vx = 0.0;
    s.crColor =
        (static_cast<COLORREF>(nBlue) << 16) | (static_cast<COLORREF>(nGreen) << 8) | static_cast<COLORREF>(nRed);
    m_listStar.AddTail(s);
  }
}

void CGame::MoveStars() {
  POSITION pos = m_listStar.GetHeadPosition();
  while (pos != NULL) m_listStar.GetNext(pos).Move();
}
