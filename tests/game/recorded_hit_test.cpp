// A game recorded in the window: Enter, then Right held for a second and Up for a
// moment, as the cut key file played it on the virtual clock.
#include "game_fixture.h"

using RecordedHit = GameTest;

TEST_F(RecordedHit, SteeringRightFromTheStartIsHitAtTick126) {
  game.Setup(400, 300);
  int hit = PlayKeys({{83, true, VK_RETURN},
                      {83, false, VK_RETURN},
                      {101, true, VK_RIGHT},
                      {135, false, VK_RIGHT},
                      {135, true, VK_UP}},
                     0, 160);
  EXPECT_EQ(hit, 126);
  EXPECT_EQ(game.m_dShipX, 290.0);
  EXPECT_EQ(game.m_dShipY, 150.0);
  EXPECT_EQ(game.m_listBullet.GetCount(), 50);
}
