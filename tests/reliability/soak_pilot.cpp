#include "soak_pilot.h"

#include <algorithm>
#include <cmath>

namespace {

// The hit box around the ship's centre (open on every side) and a safety margin so that
// the last bits of floating point never decide.
constexpr double kBoxLeft = 4, kBoxRight = 4, kBoxAbove = 2, kBoxBelow = 6;
constexpr double kMargin = 0.05;
// A homing bullet's steer changes each velocity component by at most this, and the
// result is clamped to the homing limit.
constexpr double kSteer = 0.1;
constexpr double kHomingLimit = 3.0;
// How far ahead the pilot looks, and the bullets it looks at.
constexpr int kLookahead = 4;
constexpr double kNearRadius = 40;

constexpr int kCombos[] = {0,
                           KEY_LEFT,
                           KEY_RIGHT,
                           KEY_UP,
                           KEY_DOWN,
                           KEY_LEFT | KEY_UP,
                           KEY_LEFT | KEY_DOWN,
                           KEY_RIGHT | KEY_UP,
                           KEY_RIGHT | KEY_DOWN};

double ClampHoming(double v) { return std::clamp(v, -kHomingLimit, kHomingLimit); }

// The range a coordinate can take after the coming move.
void NextSpan(double p, double v, bool bHoming, double* pLo, double* pHi) {
  if (!bHoming) {
    *pLo = *pHi = p + v;  // the same sum the game computes
    return;
  }
  *pLo = p + ClampHoming(v - kSteer);
  *pHi = p + ClampHoming(v + kSteer);
}

// The same after the move of the tick after: the velocity has taken one drift (from -0.15
// to +0.147) and, for a homing bullet, two steers.
constexpr double kDriftLo = -0.15, kDriftHi = 0.147;
void SecondSpan(double p, double v, bool bHoming, double* pLo, double* pHi) {
  if (!bHoming) {
    *pLo = p + v + (v + kDriftLo);
    *pHi = p + v + (v + kDriftHi);
    return;
  }
  double vLo = ClampHoming(v - kSteer), vHi = ClampHoming(v + kSteer);
  *pLo = p + vLo + ClampHoming(vLo + kDriftLo - kSteer);
  *pHi = p + vHi + ClampHoming(vHi + kDriftHi + kSteer);
}

// Distance from (x, y) to the hit box of a ship at (sx, sy), along the axis on which it
// is larger; 0 inside.
double BoxDistance(double x, double y, double sx, double sy) {
  double dx = std::max({sx - kBoxLeft - x, x - (sx + kBoxRight), 0.0});
  double dy = std::max({sy - kBoxAbove - y, y - (sy + kBoxBelow), 0.0});
  return std::max(dx, dy);
}

bool SpanHitsBox(double xLo, double xHi, double yLo, double yHi, double sx, double sy) {
  bool bInX = xHi > sx - kBoxLeft - kMargin && xLo < sx + kBoxRight + kMargin;
  bool bInY = yHi > sy - kBoxAbove - kMargin && yLo < sy + kBoxBelow + kMargin;
  return bInX && bInY;
}

}  // namespace

SoakPilot::SoakPilot(CGame& game) : m_game(game) {
  // Allocated once, so that the heap the pilot holds stays flat while the game's grows.
  m_near.reserve(4096);
  m_crowd.reserve(4096);
  m_order.reserve(4096);
}

void SoakPilot::LoadProbe(int nKeys) {
  m_probe.m_nPlayWidth = m_game.m_nPlayWidth;
  m_probe.m_nPlayHeight = m_game.m_nPlayHeight;
  m_probe.m_dShipX = m_game.m_dShipX;
  m_probe.m_dShipY = m_game.m_dShipY;
  m_probe.m_dShipVX = m_game.m_dShipVX;
  m_probe.m_dShipVY = m_game.m_dShipVY;
  m_probe.m_nKeys = nKeys;
}

void SoakPilot::PredictShip(int nKeys, int nTicks, double* pX, double* pY) {
  LoadProbe(nKeys);
  for (int i = 0; i < nTicks; ++i) m_probe.MoveShip();
  *pX = m_probe.m_dShipX;
  *pY = m_probe.m_dShipY;
}

bool SoakPilot::SafeNextTick(double dX, double dY) const {
  POSITION pos = m_game.m_listBullet.GetHeadPosition();
  while (pos != NULL) {
    const Bullet& b = m_game.m_listBullet.GetNext(pos);
    double xLo, xHi, yLo, yHi;
    NextSpan(b.x, b.vx, b.bHoming, &xLo, &xHi);
    NextSpan(b.y, b.vy, b.bHoming, &yLo, &yHi);
    if (SpanHitsBox(xLo, xHi, yLo, yHi, dX, dY)) return false;
  }
  return true;
}

bool SoakPilot::SafeNear(int nTick, double dX, double dY) const {
  for (const Dot& d : m_near) {
    const Span& s = d.span[nTick];
    if (SpanHitsBox(s.xLo, s.xHi, s.yLo, s.yHi, dX, dY)) return false;
  }
  return true;
}

// Whether some keys held in the tick after nKeys keep the ship clear then too.
bool SoakPilot::HasSafeFollowUp(int nKeys) {
  for (int nNext : kCombos) {
    LoadProbe(nKeys);
    m_probe.MoveShip();
    m_probe.m_nKeys = nNext;
    m_probe.MoveShip();
    if (SafeNear(1, m_probe.m_dShipX, m_probe.m_dShipY)) return true;
  }
  return false;
}

// The bullets whose next position lies within dRadius of the ship on both axes: every
// bullet that can reach a ship that moves at most 3.5 pixels, and every one that the
// look-ahead cares about.
void SoakPilot::GatherNearby(double dRadius) {
  m_near.clear();
  POSITION pos = m_game.m_listBullet.GetHeadPosition();
  while (pos != NULL) {
    const Bullet& b = m_game.m_listBullet.GetNext(pos);
    Dot d{b.x, b.y, b.vx, b.vy, {}};
    NextSpan(b.x, b.vx, b.bHoming, &d.span[0].xLo, &d.span[0].xHi);
    NextSpan(b.y, b.vy, b.bHoming, &d.span[0].yLo, &d.span[0].yHi);
    SecondSpan(b.x, b.vx, b.bHoming, &d.span[1].xLo, &d.span[1].xHi);
    SecondSpan(b.y, b.vy, b.bHoming, &d.span[1].yLo, &d.span[1].yHi);
    const Span& n = d.span[0];
    if (n.xHi > m_game.m_dShipX - dRadius && n.xLo < m_game.m_dShipX + dRadius && n.yHi > m_game.m_dShipY - dRadius &&
        n.yLo < m_game.m_dShipY + dRadius) {
      m_near.push_back(d);
    }
  }
}

// The least distance, over the next ticks, between the ship holding nKeys and the bullets
// nearby flying straight on; later ticks count for less, being less certain.
double SoakPilot::Clearance(int nKeys) {
  double dBest = 1e9;
  for (int t = 1; t <= kLookahead; ++t) {
    double sx, sy;
    PredictShip(nKeys, t, &sx, &sy);
    double dSlack = 0.25 * t * (t - 1);  // drift and steer over t ticks
    for (const Dot& d : m_near) {
      double dist = BoxDistance(d.x + d.vx * t, d.y + d.vy * t, sx, sy) - dSlack;
      dBest = std::min(dBest, dist + 0.5 * (t - 1));
    }
  }
  // Keep away from the walls, where the swarm can corner the ship.
  double sx, sy;
  PredictShip(nKeys, 1, &sx, &sy);
  double dWall = std::min({sx - 8, m_game.m_nWidth - 8 - sx, sy - 8, m_game.m_nHeight - 8 - sy});
  return dBest + 0.2 * dWall;
}

void SoakPilot::HoldKeys(int nKeys) {
  m_keyActions.clear();
  ArrowChanges(m_game, nKeys, &m_keyActions);
  PressKeys(m_game, m_keyActions);
}

void SoakPilot::Steer() {
  GatherNearby(kNearRadius);
  // A choice that leaves a safe way on for the tick after beats any that does not.
  Candidate best{-1, 0, 0, -1e18};
  for (int nKeys : kCombos) {
    Candidate c{nKeys, 0, 0, 0};
    PredictShip(nKeys, 1, &c.dX, &c.dY);
    if (!SafeNear(0, c.dX, c.dY)) continue;
    c.dScore = Clearance(nKeys) + (HasSafeFollowUp(nKeys) ? 1e6 : 0);
    if (c.dScore > best.dScore) best = c;
  }
  if (best.nKeys >= 0) {
    HoldKeys(best.nKeys);
    ++m_nKeyTicks;
    return;
  }
  if (MoveToQuietSpot() && ++m_nMoves == 1) m_nFirstMove = m_nKeyTicks + 1;
}

// The field cut into cells; the one with the fewest bullets about it that is safe for the
// coming tick takes the ship, at rest and with no key held.
bool SoakPilot::MoveToQuietSpot() {
  constexpr int kCell = 10;
  const int nCols = m_game.m_nWidth / kCell, nRows = m_game.m_nHeight / kCell;
  std::vector<int>& crowd = m_crowd;
  crowd.assign(static_cast<size_t>(nCols * nRows), 0);
  POSITION pos = m_game.m_listBullet.GetHeadPosition();
  while (pos != NULL) {
    const Bullet& b = m_game.m_listBullet.GetNext(pos);
    for (int t = 0; t <= kLookahead; t += 2) {
      int c = static_cast<int>((b.x + b.vx * t) / kCell), r = static_cast<int>((b.y + b.vy * t) / kCell);
      for (int rr = r - 2; rr <= r + 2; ++rr) {
        for (int cc = c - 2; cc <= c + 2; ++cc) {
          if (rr >= 0 && rr < nRows && cc >= 0 && cc < nCols) ++crowd[static_cast<size_t>(rr * nCols + cc)];
        }
      }
    }
  }
  std::vector<int>& order = m_order;
  order.resize(crowd.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    int na = crowd[static_cast<size_t>(a)], nb = crowd[static_cast<size_t>(b)];
    return na != nb ? na < nb : a < b;  // the same order on every library
  });
  for (int cell : order) {
    double x = (cell % nCols) * kCell + kCell / 2.0, y = (cell / nCols) * kCell + kCell / 2.0;
    x = std::clamp(x, 8.0, m_game.m_nWidth - 8.0);
    y = std::clamp(y, 8.0, m_game.m_nHeight - 8.0);
    if (!SafeNextTick(x, y)) continue;
    HoldKeys(0);
    m_game.m_dShipX = x;
    m_game.m_dShipY = y;
    m_game.m_dShipVX = m_game.m_dShipVY = 0.0;
    return true;
  }
  return false;
}
