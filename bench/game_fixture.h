// The game in steady play with a field of n bullets, for the tick and frame benchmarks.
//
// The game's rules run untouched; only its surroundings are staged, all inside the bench
// binary. A virtual tick counter holds the play time where the growth rule gives a target
// of exactly n (target = 50 + elapsed / 2000), stepping 30 ms a tick within that
// two-second span so that the time text changes every tick as in real play. The ship is
// steered round a square with the arrow keys. A hit ends a tick early as the rules say;
// the harness then puts the state back to STATE_PLAYING and counts the hit, so a run
// never stops at the first one. With hundreds of homing bullets round the ship most ticks
// are hits, so the tick benchmarks time only the ticks that ran whole.
#pragma once

#include <cstdint>

#include "game/game.h"

class PlayingField {
 public:
  // Setup, Enter, the first tick (which deals the n - 50 homing bullets), then enough
  // ticks for the field to settle.
  explicit PlayingField(int n);
  PlayingField(const PlayingField&) = delete;
  PlayingField& operator=(const PlayingField&) = delete;

  // One tick's CGame::Update; true when a hit cut it short.
  bool Update();

  CGame& Game() { return game_; }
  int Bullets() const { return n_; }
  uint64_t Ticks() const { return ticks_; }
  uint64_t Hits() const { return hits_; }

 private:
  void Steer();

  CGame game_;
  int n_;
  uint64_t ticks_ = 0;
  uint64_t hits_ = 0;
};

// One field per n, set up once and kept: the frame benchmarks only read it, so the game's
// renderer and the SDL2 composition draw the very same frame.
PlayingField& SteadyField(int n);
