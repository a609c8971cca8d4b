// Plays a recording's text back into a game, tick by tick as pellux --replay does but
// without its window or pace: how the tests see that what was recorded replays.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/replay.h"
#include "crt/rand.h"
#include "game/game.h"

// Loads text (named name in messages) into replay and plays all of it into game, set up
// here from the first field's seed. A failure says what went astray first.
inline ::testing::AssertionResult PlayBack(const std::string& text, const std::string& name, CReplay* replay,
                                           CGame* game) {
  crt_set_rand_state(1);
  std::string error;
  if (!replay->LoadText(text, name, &error)) return ::testing::AssertionFailure() << error;
  replay->Install();
  game->Setup(400, 300);
  bool ok = true;
  while (ok && replay->BeginTick(game)) {
    game->Update();
    ok = replay->EndTick(*game, &error);
  }
  replay->Uninstall();
  if (!ok) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}
