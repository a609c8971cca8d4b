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

TEST_F(StarField, DefaultStarIsWhiteAtTheOrigin) {
  Star s;
  EXPECT_EQ(s.crColor, 0xFFFFFFu);
  EXPECT_EQ(s.x, 0.0);
  EXPECT_EQ(s.vy, 0.0);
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

TEST_F(StarField, StarsFallOnlyInPlayTicksWithoutAHit) {
  StartPlaying(0);
  std::vector<Star> before = Stars(game);
  game.m_listBullet.RemoveAll();  // nothing to hit: every tick runs to the star pass
  game.Update();
  std::vector<Star> after = Stars(game);
  for (size_t i = 0; i < after.size(); ++i) {
    double y = before[i].y + before[i].vy;
    EXPECT_EQ(after[i].y, y > 300 ? 0.0 : y);
  }
}
