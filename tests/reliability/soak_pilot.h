// A pilot for long runs of the real game: before every tick it picks the arrow keys to
// hold, pressing and releasing them through CGame::OnKeyDown/OnKeyUp as a player would,
// so that no bullet reaches the ship in that tick. The game's rules are untouched.
//
// When the field holds well over a thousand bullets there are ticks in which no choice of
// keys is safe. Then, and only then, the pilot moves the ship between two ticks to the
// quietest safe spot of the field (and releases the keys), and counts it. The bullets,
// the draws and the top-up are never touched.
#pragma once

#include <vector>

#include "autopilot.h"
#include "game/game.h"

class SoakPilot {
 public:
  explicit SoakPilot(CGame& game);

  // Called between two ticks of play, before CGame::Update.
  void Steer();

  long KeyTicks() const { return m_nKeyTicks; }    // ticks survived by the keys alone
  long Moves() const { return m_nMoves; }          // ticks that needed the ship moved
  long FirstMove() const { return m_nFirstMove; }  // the tick of the first, 0 if none

 private:
  struct Span {  // where a bullet can be after a move
    double xLo, xHi, yLo, yHi;
  };
  struct Dot {  // a bullet near the ship
    double x, y, vx, vy;
    Span span[2];  // after the coming move and after the one behind it
  };
  struct Candidate {
    int nKeys;
    double dX, dY;  // the ship after the coming tick's ship step
    double dScore;  // higher is better
  };

  // The probe (a CGame of its own) takes the ship's state with nKeys held, so that the
  // game's own ship step predicts where the ship goes.
  void LoadProbe(int nKeys);
  void PredictShip(int nKeys, int nTicks, double* pX, double* pY);
  void GatherNearby(double dRadius);
  // True when no bullet can be inside the hit box of a ship at (dX, dY) after the move of
  // the coming tick: over the whole list, or over the bullets nearby after the coming
  // tick (nTick 0) or the one after (nTick 1, with room for drift and steer).
  bool SafeNextTick(double dX, double dY) const;
  bool SafeNear(int nTick, double dX, double dY) const;
  bool HasSafeFollowUp(int nKeys);
  // Room between the ship holding nKeys and the bullets nearby over the next ticks.
  double Clearance(int nKeys);
  void HoldKeys(int nKeys);
  bool MoveToQuietSpot();

  CGame& m_game;
  CGame m_probe;
  std::vector<Dot> m_near;
  std::vector<int> m_crowd, m_order;               // MoveToQuietSpot's cells
  std::vector<Autopilot::KeyAction> m_keyActions;  // HoldKeys's, kept for its buffer
  long m_nKeyTicks = 0;
  long m_nMoves = 0;
  long m_nFirstMove = 0;
};
