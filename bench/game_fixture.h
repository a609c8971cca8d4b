// The game in steady play with a field of n bullets, for the tick and frame benchmarks,
// staged as play_stage.h tells. With hundreds of homing bullets round the ship most ticks
// are hits, so the tick benchmarks time only the ticks that ran whole.
#pragma once

#include <cstdint>

#include "game/game.h"
#include "play_stage.h"

class PlayingField {
 public:
  // Setup, Enter, the first tick (which deals the n - 50 homing bullets), then enough
  // ticks for the field to settle.
  explicit PlayingField(int n);
  PlayingField(const PlayingField&) = delete;
  PlayingField& operator=(const PlayingField&) = delete;

  // One tick's CGame::Update; true when a hit cut it short.
  bool Update() { return stage_.Update(game_); }

  CGame& Game() { return game_; }
  int Bullets() const { return stage_.Bullets(); }
  uint64_t Ticks() const { return stage_.Ticks(); }
  uint64_t Hits() const { return stage_.Hits(); }

 private:
  CGame game_;
  PlayStage stage_;
};

// One field per n, set up once and kept: the frame benchmarks only read it, so the game's
// renderer and the SDL2 composition draw the very same frame.
PlayingField& SteadyField(int n);

// The game on its ready screen (as it starts), and on its game-over screen (play staged
// at 50 bullets until the first hit), a tick after each began; made once and kept.
CGame& ReadyScreen();
CGame& GameOverScreen();
