// Dealing bullets, the bullet pass of a play tick, and the draws they make. The order of
// the draws and of the operations is part of the game: the same draws must deal and
// steer the same field everywhere, so the angles go through the game's own correctly
// rounded atan, sin and cos, never the C library's.
#include "crt/math.h"
#include "crt/rand.h"
#include "game/game.h"

namespace {

// Angles use pi = 3.14, in degrees for the aim and in radians for the homing steer.
constexpr double kRadToDeg = 57.324840764331206;    // 180 / 3.14
constexpr double kDegToRad = 0.017444444444444446;  // 3.14 / 180
constexpr double kQuarterTurn = 1.57;
constexpr double kHalfTurn = 3.14;
constexpr double kHomingAccel = 0.1;
constexpr double kHomingLimit = 3.0;

double Clamp(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

// One drift draw: -0.15 to +0.147 in steps of 0.003.
double Drift() { return (crt_rand() % 100) * 0.01 * 0.3 - 0.15; }

}  // namespace

void CGame::SpawnBullets(BOOL bHoming) {
  while (m_listBullet.GetCount() < m_nTargetCount) {
    // Five draws a bullet, all made even where the side overwrites one of them.
    Bullet b;
    b.x = crt_rand() % m_nWidth;
    b.y = crt_rand() % m_nHeight;
    switch (crt_rand() % 4) {
      case 0: b.y = 0; break;
      case 1: b.x = m_nWidth; break;
      case 2: b.y = m_nHeight; break;
      default: b.x = 0; break;
    }
    double dx = m_dShipX - b.x;
    double deg;
    if (dx == 0) {
      deg = 90.0;  // whichever side of the ship the bullet is on
    } else {
      deg = crt_atan((m_dShipY - b.y) / dx) * kRadToDeg;
    }
    if (dx < 0) deg = deg + 180.0;
    deg = ((crt_rand() % 6) + deg) - 3.0;
    double speed = (crt_rand() % 100) * 0.01 + 2.0;
    double rad = deg * kDegToRad;
    b.vx = crt_cos(rad) * speed;
    b.vy = crt_sin(rad) * speed;
    b.bHoming = bHoming;
    m_listBullet.AddTail(b);
  }
}

BOOL CGame::MoveBullets() {
  POSITION pos = m_listBullet.GetHeadPosition();
  while (pos != NULL) {
    POSITION posThis = pos;
    Bullet& b = m_listBullet.GetNext(pos);

    if (b.bHoming) {
      double dx = m_dShipX - b.x;
      double ang = dx == 0 ? kQuarterTurn : crt_atan((m_dShipY - b.y) / dx);
      if (dx < 0) ang = ang + kHalfTurn;
      b.vx = Clamp(crt_cos(ang) * kHomingAccel + b.vx, -kHomingLimit, kHomingLimit);
      b.vy = Clamp(crt_sin(ang) * kHomingAccel + b.vy, -kHomingLimit, kHomingLimit);
    }

    b.x = b.x + b.vx;
    b.y = b.y + b.vy;

    // Unclamped; it first acts on the next tick's move.
    b.vx = Drift() + b.vx;
    b.vy = Drift() + b.vy;

    // The hit box reaches from 2 pixels above the ship's centre to 6 below it.
    if (m_dShipX - 4 < b.x && b.x < m_dShipX + 4 && m_dShipY - 2 < b.y && b.y < m_dShipY + 6) {
      m_nState = STATE_GAMEOVER;
      return TRUE;
    }

    if (b.x < 0 || b.y < 0 || b.x > m_nWidth || b.y > m_nHeight) m_listBullet.RemoveAt(posThis);
  }
  return FALSE;
}
