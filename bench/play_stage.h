// The staging of steady play with n bullets, on any CGame: the frame and tick benchmarks'
// fields and the bench build of the whole game (pellux-benchgame) hold the game the same way.
//
// The game's rules run untouched; only its surroundings are staged. A virtual tick counter
// holds the play time where the growth rule gives a target of exactly n (target = 50 +
// elapsed / 2000), stepping 30 ms a tick within that two-second span so that the time text
// changes every tick as in real play. The ship is steered round a square with the arrow
// keys. A hit ends a tick early as the rules say; the stage then puts the state back to
// STATE_PLAYING and counts the hit, so play never stops at the first one.
#pragma once

#include <cstdint>

#include "game/game.h"

class PlayStage {
 public:
  explicit PlayStage(int n) : n_(n) {}

  // Installs the virtual clock (for the whole process), starts play on a game that is on
  // its ready screen, and runs the ticks that deal the n - 50 homing bullets and let the
  // field settle.
  void Enter(CGame& game);

  // One tick's CGame::Update; true when a hit cut it short. With keep_playing false a hit
  // is left as it is: the game stays on its game-over screen.
  bool Update(CGame& game, bool keep_playing = true);

  int Bullets() const { return n_; }
  uint64_t Ticks() const { return ticks_; }
  uint64_t Hits() const { return hits_; }

 private:
  void Steer(CGame& game);

  int n_;
  uint64_t ticks_ = 0;
  uint64_t hits_ = 0;
};
