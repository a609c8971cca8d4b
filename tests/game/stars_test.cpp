#include <cmath>

#include "game_fixture.h"

using StarField = GameTest;

TEST_F(StarField, MoveWrapsStrictlyAndDropsTheOvershoot) {
  struct Case {
    double vy;
    std::vector<double> ys;  // after each move from y = 299
  };
  const Case cases[] = {
      {0.5, {299.5, 300.0, 0.0, 0.5}},
      {2.975, {0.0, 2.975}},
  };
  Star::s_nWrapWidth = 400;
  Star::s_nWrapHeight = 300;
  for (const Case& c : cases) {
    Star s;
    s.x = 17.0;
    s.y = 299.0;
    s.vy = c.vy;
    for (double y : c.ys) {
      s.Move();
      EXPECT_EQ(s.y, y) << "vy " << c.vy;
      EXPECT_EQ(s.x, 17.0);
    }
  }
  Star s;
  s.x = 399.5;
  s.vx = 0.5;
  s.Move();
  EXPECT_EQ(s.x, 400.0);
  s.Move();
  EXPECT_EQ(s.x, 0.0);
}

TEST_F(StarField, DealtOnceWithinTheField) {
  game.Setup(400, 300);
  for (const Star& s : Stars(game)) {
    EXPECT_EQ(s.vx, 0.0);
    EXPECT_GE(s.vy, 0.5);
    EXPECT_LE(s.vy, 2.975 + 1e-12);
    EXPECT_EQ(s.x, std::floor(s.x));
    EXPECT_LT(s.x, 400.0);
    EXPECT_LT(s.y, 300.0);
    for (int shift : {0, 8, 16}) EXPECT_LT((s.crColor >> shift) & 0xFF, 200u);
    EXPECT_EQ(s.crColor >> 24, 0u);
  }
  // Later resets set the bounds again and deal no star.
  Star::s_nWrapWidth = Star::s_nWrapHeight = 0;
  std::vector<Star> before = Stars(game);
  game.m_nState = STATE_GAMEOVER;
  game.OnKeyDown(VK_RETURN);
  EXPECT_EQ(Star::s_nWrapWidth, 400);
  EXPECT_EQ(Star::s_nWrapHeight, 300);
  ASSERT_EQ(game.m_listStar.GetCount(), 100);
  EXPECT_EQ(Stars(game)[99].y, before[99].y);
  EXPECT_EQ(Stars(game)[99].crColor, before[99].crColor);
}

TEST_F(StarField, StarsFallEachPlayTickAndWrapToTheTop) {
  // Stars of the field Setup deals, and where three ticks of play leave them.
  struct Case {
    int index;
    double x;
    double ys[4];  // dealt, then after each tick
  };
  const Case cases[] = {
      {0, 234.0, {272.0, 272.55, 273.1, 273.65}},  // 0.55 a tick
      {1, 86.0, {275.0, 277.05, 279.1, 281.15}},   // 2.05 a tick
      {52, 161.0, {296.0, 298.225, 0.0, 2.225}},   // 2.225 a tick, past the bottom in the second
  };
  StartPlaying(0);
  for (int tick = 0; tick <= 3; ++tick) {
    if (tick > 0) {
      game.m_listBullet.RemoveAll();  // nothing to hit: every tick runs to the star pass
      s_now = static_cast<DWORD>(tick * 30);
      game.Update();
    }
    std::vector<Star> stars = Stars(game);
    for (const Case& c : cases) {
      EXPECT_EQ(stars[c.index].x, c.x) << "star " << c.index;
      EXPECT_DOUBLE_EQ(stars[c.index].y, c.ys[tick]) << "star " << c.index << " tick " << tick;
    }
  }
}
