// The ship's share of a play tick: velocity from the keys, move, edge margins, sprite
// frame, friction. Each axis on its own.
#include "game/game.h"

namespace {

constexpr double kAccel = 2.7;
constexpr double kSpeedLimit = 3.5;
constexpr double kFriction = 2.1;
constexpr int kMargin = 8;  // half the 16-pixel sprite
constexpr double kFastBound = 1.75;

// Holds a centre coordinate between the margins; when the extent is too small for both,
// the lower margin wins.
double ClampToMargins(double v, int nExtent) {
  double dLimit = nExtent - kMargin;
  double m = v < dLimit ? v : dLimit;
  return m <= kMargin ? kMargin : m;
}

// Five buckets of a velocity component; the bounds are deliberately not symmetric
// (-1.75 is slow, +1.75 is fast).
int Bucket(double v) {
  if (v < -kFastBound) return 0;
  if (v < 0) return 1;
  if (v == 0) return 2;
  if (v < kFastBound) return 3;
  return 4;
}

// Takes the friction off the size of a component, never past zero.
double ApplyFriction(double v) {
  if (v <= 0) {
    double w = v + kFriction;
    return w > 0 ? 0.0 : w;
  }
  double w = v - kFriction;
  return w < 0 ? 0.0 : w;
}

}  // namespace

void CGame::MoveShip() {
  // Velocity from the keys. Each key clamps its own result before the next one is
  // applied, so opposite keys held together do not always cancel.
  if (m_nKeys & KEY_DOWN) {
    double v = m_dShipVY + kAccel;
    if (kSpeedLimit < v) v = kSpeedLimit;
    m_dShipVY = v;
  }
  if (m_nKeys & KEY_UP) {
    double v = m_dShipVY - kAccel;
    if (v < -kSpeedLimit) v = -kSpeedLimit;
    m_dShipVY = v;
  }
  if (m_nKeys & KEY_LEFT) {
    double v = m_dShipVX - kAccel;
    if (v < -kSpeedLimit) v = -kSpeedLimit;
    m_dShipVX = v;
  }
  if (m_nKeys & KEY_RIGHT) {
    double v = m_dShipVX + kAccel;
    if (kSpeedLimit < v) v = kSpeedLimit;
    m_dShipVX = v;
  }

  // Move by the new velocity.
  m_dShipY = m_dShipY + m_dShipVY;
  m_dShipX = m_dShipX + m_dShipVX;

  // The centre kept between the margins: the position only; the velocity is left to
  // friction.
  m_dShipX = ClampToMargins(m_dShipX, m_nPlayWidth);
  m_dShipY = ClampToMargins(m_dShipY, m_nPlayHeight);

  // The sprite frame, a column per horizontal bucket and a row per vertical one, from the
  // velocity before friction.
  m_nShipFrame = Bucket(m_dShipVX) + 5 * Bucket(m_dShipVY);

  // Friction, every tick, keys held or not.
  m_dShipVY = ApplyFriction(m_dShipVY);
  m_dShipVX = ApplyFriction(m_dShipVX);
}
