// The ship's steps of a play tick: keys, move, margins, frame, friction.
#include "game_fixture.h"

namespace {

void PlaceShip(CGame& g, double x, double y, int keys = 0) {
  g.m_nPlayWidth = 400;
  g.m_nPlayHeight = 300;
  g.m_dShipX = x;
  g.m_dShipY = y;
  g.m_dShipVX = g.m_dShipVY = 0.0;
  g.m_nKeys = keys;
}

}  // namespace

using Ship = GameTest;

TEST_F(Ship, RightHeldFiveTicksThenReleased) {
  struct Row {
    int keys;
    double x;
    int column;
    double vx_after_friction;
  };
  const Row rows[] = {
      {KEY_RIGHT, 202.7, 4, 0.6000000000000001},
      {KEY_RIGHT, 206.0, 4, 1.2000000000000002},
      {KEY_RIGHT, 209.5, 4, 1.4},
      {KEY_RIGHT, 213.0, 4, 1.4},
      {KEY_RIGHT, 216.5, 4, 1.4},
      {0, 217.9, 3, 0.0},
      {0, 217.9, 2, 0.0},
  };
  PlaceShip(game, 200.0, 150.0);
  int tick = 1;
  for (const Row& r : rows) {
    game.m_nKeys = r.keys;
    game.MoveShip();
    EXPECT_NEAR(game.m_dShipX, r.x, 1e-12) << "tick " << tick;
    EXPECT_EQ(game.m_nShipFrame, r.column + 5 * 2) << "tick " << tick;
    EXPECT_EQ(game.m_dShipVX, r.vx_after_friction) << "tick " << tick;
    EXPECT_EQ(game.m_dShipY, 150.0);
    ++tick;
  }
}

TEST_F(Ship, FirstFrameFromRestForEachKeySet) {
  struct Case {
    int keys;
    int frame;
  };
  const Case cases[] = {
      {0, 12},
      {KEY_RIGHT, 14},
      {KEY_LEFT, 10},
      {KEY_UP, 2},
      {KEY_DOWN, 22},
      {KEY_UP | KEY_LEFT, 0},
      {KEY_UP | KEY_RIGHT, 4},
      {KEY_DOWN | KEY_LEFT, 20},
      {KEY_DOWN | KEY_RIGHT, 24},
      {KEY_LEFT | KEY_RIGHT, 12},
      {KEY_UP | KEY_DOWN, 12},
  };
  for (const Case& c : cases) {
    PlaceShip(game, 200.0, 150.0, c.keys);
    game.MoveShip();
    EXPECT_EQ(game.m_nShipFrame, c.frame) << "keys " << c.keys;
  }
}

TEST_F(Ship, OppositeKeysCancelOnlyFromRest) {
  PlaceShip(game, 200.0, 150.0, KEY_LEFT | KEY_RIGHT);
  game.MoveShip();
  EXPECT_EQ(game.m_dShipX, 200.0) << "-2.7 and back to 0.0";
  EXPECT_EQ(game.m_dShipVX, 0.0);

  // Down held until the kept velocity is 1.4, then Up as well.
  PlaceShip(game, 200.0, 150.0, KEY_DOWN);
  for (int i = 0; i < 3; ++i) game.MoveShip();
  ASSERT_EQ(game.m_dShipVY, 1.4);
  double y = game.m_dShipY;
  game.m_nKeys = KEY_DOWN | KEY_UP;
  game.MoveShip();
  EXPECT_EQ(game.m_dShipY, y + 0.7999999999999998);
  EXPECT_EQ(game.m_nShipFrame / 5, 3);
  EXPECT_EQ(game.m_dShipVY, 0.0);
  game.MoveShip();
  EXPECT_EQ(game.m_nShipFrame / 5, 2);
}

TEST_F(Ship, MarginsHoldTheCentreAndLeaveTheVelocity) {
  struct Case {
    double from;
    double v;  // kept velocity, no key held
    double to;
  };
  const Case cases[] = {
      {392.0, 1.4, 392.0} /* 393.4 */, {392.0, 0.0, 392.0}, {8.0, 0.0, 8.0}, {8.0, -1.4, 8.0},
      {9.3, -1.4, 8.0} /* 7.9 */,      {390.0, 1.4, 391.4},
  };
  for (const Case& c : cases) {
    PlaceShip(game, c.from, 150.0);
    game.m_dShipVX = c.v;
    game.MoveShip();
    EXPECT_NEAR(game.m_dShipX, c.to, 1e-12) << c.from << " + " << c.v;
  }
  // Right held at the right margin: the ship stays and the column stays fast-right.
  PlaceShip(game, 392.0, 150.0, KEY_RIGHT);
  for (int i = 0; i < 4; ++i) {
    game.MoveShip();
    EXPECT_EQ(game.m_dShipX, 392.0);
    EXPECT_EQ(game.m_nShipFrame % 5, 4);
  }
  EXPECT_EQ(game.m_dShipVX, 1.4);

  // The vertical margin is 292 on a 300-pixel field.
  PlaceShip(game, 200.0, 291.0, KEY_DOWN);
  game.MoveShip();
  EXPECT_EQ(game.m_dShipY, 292.0);

  // An extent below 16: the lower margin wins whatever the velocity.
  for (int keys : {0, KEY_LEFT, KEY_RIGHT}) {
    PlaceShip(game, 10.0, 150.0, keys);
    game.m_nPlayWidth = 12;
    game.MoveShip();
    EXPECT_EQ(game.m_dShipX, 8.0) << "keys " << keys;
  }
}

TEST_F(Ship, BucketBoundsAreNotSymmetric) {
  struct Case {
    double v;
    int bucket;
  };
  const Case cases[] = {{-3.5, 0},   {-1.7500001, 0}, {-1.75, 1}, {-0.0001, 1}, {0.0, 2},
                        {0.0001, 3}, {1.7499999, 3},  {1.75, 4},  {3.5, 4}};
  for (const Case& c : cases) {
    PlaceShip(game, 200.0, 150.0);
    game.m_dShipVX = c.v;
    game.m_dShipVY = c.v;
    game.MoveShip();
    EXPECT_EQ(game.m_nShipFrame, c.bucket + 5 * c.bucket) << c.v;
  }
}

TEST_F(Ship, FrictionStopsAtZero) {
  struct Case {
    double v;
    double after;
  };
  const Case cases[] = {{1.4, 0.0}, {-1.4, 0.0}, {3.5, 1.4}, {-3.5, -1.4}, {2.1, 0.0}, {0.0, 0.0}};
  for (const Case& c : cases) {
    PlaceShip(game, 200.0, 150.0);
    game.m_dShipVY = c.v;
    game.MoveShip();
    EXPECT_NEAR(game.m_dShipVY, c.after, 1e-12) << c.v;
  }
}

TEST_F(Ship, DiagonalTopSpeedIsThreeAndAHalfOnEachAxis) {
  PlaceShip(game, 100.0, 100.0, KEY_DOWN | KEY_RIGHT);
  for (int i = 0; i < 3; ++i) game.MoveShip();
  double x = game.m_dShipX, y = game.m_dShipY;
  game.MoveShip();
  EXPECT_EQ(game.m_dShipX - x, 3.5);
  EXPECT_EQ(game.m_dShipY - y, 3.5);
  EXPECT_EQ(game.m_nShipFrame, 24);
}
