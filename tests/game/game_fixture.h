// A game on a virtual clock with the generator at its initial state.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "crt/rand.h"
#include "game/game.h"
#include "crt/clock.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt_set_rand_state(1);
    s_now = 0;
    crt_set_tick_source(&Now);
  }
  void TearDown() override { crt_set_tick_source(nullptr); }

  static uint32_t Now() { return s_now; }

  // Setup(400, 300) and Enter: the first tick of play may follow.
  void StartPlaying(DWORD start = 0) {
    s_now = start;
    game.Setup(400, 300);
    game.OnKeyDown(VK_RETURN);
    ASSERT_EQ(game.m_nState, STATE_PLAYING);
  }

  // One line of a key file cut down for a test: TICK down|up KEY.
  struct KeyLine {
    int tick;
    bool down;
    UINT key;
  };

  // Plays ticks from..to-1 of a key file as pellux-sim does on its virtual clock (clock
  // start 0, 30 ms a tick): the clock set, the tick's keys in file order, then Update.
  // Returns the tick where play ended in a hit, or -1; stops there.
  int PlayKeys(const std::vector<KeyLine>& keys, int from, int to) {
    size_t next = 0;
    while (next < keys.size() && keys[next].tick < from) ++next;
    for (int t = from; t < to; ++t) {
      s_now = static_cast<DWORD>(t) * 30;
      for (; next < keys.size() && keys[next].tick == t; ++next) {
        if (keys[next].down) {
          game.OnKeyDown(keys[next].key);
        } else {
          game.OnKeyUp(keys[next].key);
        }
      }
      int nBefore = game.m_nState;
      game.Update();
      if (nBefore == STATE_PLAYING && game.m_nState == STATE_GAMEOVER) return t;
    }
    return -1;
  }

  // Empties the bullet list and puts one bullet in it.
  Bullet& OnlyBullet(double x, double y, double vx, double vy, BOOL bHoming = FALSE) {
    game.m_listBullet.RemoveAll();
    game.m_listBullet.AddTail(Bullet{x, y, vx, vy, bHoming});
    return game.m_listBullet.GetHead();
  }

  static std::vector<Bullet> Bullets(CGame& g) {
    std::vector<Bullet> out;
    for (POSITION pos = g.m_listBullet.GetHeadPosition(); pos != NULL;) out.push_back(g.m_listBullet.GetNext(pos));
    return out;
  }
  static std::vector<Star> Stars(CGame& g) {
    std::vector<Star> out;
    for (POSITION pos = g.m_listStar.GetHeadPosition(); pos != NULL;) out.push_back(g.m_listStar.GetNext(pos));
    return out;
  }

  // A generator state whose next draws satisfy want(draws); for setting up given drift
  // or dealing draws without hard-coding generator internals.
  template <typename Want>
  static uint32_t FindRandState(int nDraws, Want want) {
    for (uint32_t seed = 1;; ++seed) {
      crt_set_rand_state(seed);
      std::vector<int> draws;
      for (int i = 0; i < nDraws; ++i) draws.push_back(crt_rand());
      if (want(draws)) return seed;
    }
  }

  // A generator state whose next two draws are the drift draws p and q (mod 100).
  static uint32_t DriftState(int p, int q) {
    return FindRandState(2, [&](const std::vector<int>& d) { return d[0] % 100 == p && d[1] % 100 == q; });
  }

  // The generator state after n draws from state s.
  static uint32_t StateAfter(uint32_t s, int n) {
    uint32_t saved = crt_rand_state();
    crt_set_rand_state(s);
    for (int i = 0; i < n; ++i) crt_rand();
    uint32_t out = crt_rand_state();
    crt_set_rand_state(saved);
    return out;
  }

  static inline DWORD s_now = 0;
  CGame game;
};
