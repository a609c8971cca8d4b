// Dealing, the bullet pass (steer, move, drift, hit, removal), the top-up.
#include <cmath>

#include "game_fixture.h"

class BulletPass : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    game.Setup(400, 300);
  }
};

TEST_F(BulletPass, DealtInTheShipsColumn) {
  // Draws that put the bullet at x = 200 on the bottom edge, then on the top edge.
  for (int side : {2, 0}) {
    uint32_t state = FindRandState(3, [&](const std::vector<int>& d) { return d[0] % 400 == 200 && d[2] % 4 == side; });
    game.m_listBullet.RemoveAll();
    game.m_nTargetCount = 1;
    crt_set_rand_state(state);
    game.SpawnBullets(FALSE);
    ASSERT_EQ(game.m_listBullet.GetCount(), 1);
    Bullet b = game.m_listBullet.GetHead();
    EXPECT_EQ(b.x, 200.0);
    EXPECT_EQ(b.y, side == 2 ? 300.0 : 0.0);
    double deg = atan2(b.vy, b.vx) * 180.0 / 3.14;
    EXPECT_GE(deg, 87.0 - 1e-9) << "side " << side << ": 90 degrees, down the screen, either way";
    EXPECT_LE(deg, 92.0 + 1e-9);
  }
  // The one on the bottom edge flies away, leaves on its first move and is replaced.
  game.m_listBullet.RemoveAll();
  game.m_nTargetCount = 1;
  crt_set_rand_state(FindRandState(3, [](const std::vector<int>& d) { return d[0] % 400 == 200 && d[2] % 4 == 2; }));
  game.SpawnBullets(FALSE);
  game.m_nTargetCount = 50;
  game.SpawnBullets(FALSE);
  std::vector<Bullet> before = Bullets(game);
  game.OnKeyDown(VK_RETURN);
  game.Update();
  EXPECT_EQ(game.m_nState, STATE_PLAYING);
  std::vector<Bullet> after = Bullets(game);
  ASSERT_EQ(after.size(), 50u);
  EXPECT_EQ(after[0].x, before[1].x + before[1].vx) << "the bullet in the column left the list";
  EXPECT_TRUE(after[49].y == 0 || after[49].y == 300 || after[49].x == 0 || after[49].x == 400)
      << "and a fresh one was dealt at the tail";
}

TEST_F(BulletPass, HomingSteerMoveAndDrift) {
  game.m_dShipX = 200.0;
  game.m_dShipY = 150.0;
  Bullet& b = OnlyBullet(300.0, 150.0, -1.0, 0.5, TRUE);
  crt_set_rand_state(DriftState(0, 99));
  game.MoveBullets();
  EXPECT_NEAR(b.x, 298.9000001268, 1e-10);
  EXPECT_NEAR(b.y, 150.5001592653, 1e-10);
  EXPECT_NEAR(b.vx, -1.2499998732, 1e-10);
  EXPECT_NEAR(b.vy, 0.6471592653, 1e-10);
}

TEST_F(BulletPass, HomingInTheShipsColumnIsPushedDown) {
  for (double ship_y : {100.0, 200.0}) {
    game.m_dShipX = 200.0;
    game.m_dShipY = ship_y;
    Bullet& b = OnlyBullet(200.0, 150.0, 0.0, 0.0, TRUE);
    crt_set_rand_state(DriftState(50, 50));  // a drift of exactly 0
    game.MoveBullets();
    EXPECT_NEAR(b.x, 200.0 + 0.0000796327, 1e-10) << "ship at y " << ship_y;
    EXPECT_NEAR(b.y, 150.0 + 0.0999999683, 1e-10);
  }
}

TEST_F(BulletPass, HomingVelocityIsClampedBeforeTheMoveNotAfterTheDrift) {
  game.m_dShipX = 390.0;
  game.m_dShipY = 150.0;
  Bullet& b = OnlyBullet(100.0, 150.0, 2.95, 0.0, TRUE);
  crt_set_rand_state(DriftState(99, 50));
  game.MoveBullets();
  EXPECT_EQ(b.x, 103.0) << "3.05 clamped to 3.0";
  EXPECT_NEAR(b.vx, 3.147, 1e-12) << "the drift itself is not clamped";
  game.MoveBullets();
  EXPECT_EQ(b.x, 106.0) << "the next steer clamps it again";
}

TEST_F(BulletPass, HitBoxIsStrictAndLowerThanTheCentre) {
  struct Case {
    double x, y;
    bool hit;
  };
  const Case cases[] = {
      {196.0, 150.0, false}, {204.0, 150.0, false}, {196.01, 148.01, true}, {203.99, 155.99, true},
      {200.0, 148.0, false}, {200.0, 156.0, false}, {200.0, 150.0, true},   {200.0, 146.0, false},
  };
  for (const Case& c : cases) {
    game.m_nState = STATE_PLAYING;
    game.m_dShipX = 200.0;
    game.m_dShipY = 150.0;
    OnlyBullet(c.x, c.y, 0.0, 0.0);
    EXPECT_EQ(game.MoveBullets(), c.hit ? TRUE : FALSE) << c.x << "," << c.y;
    EXPECT_EQ(game.m_nState, c.hit ? STATE_GAMEOVER : STATE_PLAYING) << c.x << "," << c.y;
  }
}

TEST_F(BulletPass, TheHitTestUsesTheMovedPosition) {
  game.m_nState = STATE_PLAYING;
  game.m_dShipX = 200.0;
  game.m_dShipY = 150.0;
  OnlyBullet(190.0, 150.0, 7.0, 0.0);  // moves from outside the box into it
  EXPECT_TRUE(game.MoveBullets());
  OnlyBullet(200.0, 150.0, 7.0, 0.0);  // moves out of it
  game.m_nState = STATE_PLAYING;
  EXPECT_FALSE(game.MoveBullets());
}

TEST_F(BulletPass, LeavingTheFieldIsStrict) {
  struct Case {
    double x, y;
    bool stays;
  };
  const Case cases[] = {
      {400.0, 10.0, true},    {10.0, 0.0, true},   {0.0, 300.0, true},   {400.0001, 10.0, false},
      {-0.0001, 10.0, false}, {10.0, -0.5, false}, {10.0, 300.5, false},
  };
  crt_set_rand_state(1);
  for (const Case& c : cases) {
    game.m_dShipX = 200.0;
    game.m_dShipY = 150.0;
    OnlyBullet(c.x, c.y, 0.0, 0.0);
    game.MoveBullets();
    EXPECT_EQ(game.m_listBullet.GetCount(), c.stays ? 1 : 0) << c.x << "," << c.y;
  }
}

TEST_F(BulletPass, TopUpReplacesTheLeaversAtTheTailAfterTheWalk) {
  game.OnKeyDown(VK_RETURN);
  // Three bullets on their way out, among the dealt ones.
  POSITION pos = game.m_listBullet.GetHeadPosition();
  for (int i = 0; i < 10; ++i) {
    Bullet& b = game.m_listBullet.GetNext(pos);
    if (i == 0 || i == 4 || i == 9) b = Bullet{399.0, 10.0, 5.0, 0.0, FALSE};
  }
  std::vector<Bullet> before = Bullets(game);
  uint32_t state = crt_rand_state();
  game.Update();
  std::vector<Bullet> after = Bullets(game);
  ASSERT_EQ(after.size(), 50u);
  EXPECT_EQ(after[0].x, before[1].x + before[1].vx) << "the survivors keep their order";
  for (size_t i = 47; i < 50; ++i) {
    EXPECT_FALSE(after[i].bHoming);
    EXPECT_TRUE(after[i].x == 0 || after[i].x == 400 || after[i].y == 0 || after[i].y == 300)
        << "a new bullet is dealt on an edge and not moved in this tick";
  }
  // Draws of the tick: two for each bullet stepped, then five for each bullet dealt.
  EXPECT_EQ(crt_rand_state(), StateAfter(state, 50 * 2 + 3 * 5));
}
