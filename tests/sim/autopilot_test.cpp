#include <gtest/gtest.h>

#include "autopilot.h"
#include "crt/rand.h"
#include "crt/clock.h"

namespace {

DWORD g_now = 0;
uint32_t Now() { return g_now; }

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt_set_rand_state(1);
    g_now = 0;
    crt_set_tick_source(&Now);
    game.Setup(400, 300);
  }
  void TearDown() override { crt_set_tick_source(nullptr); }

  // One tick as pellux-sim runs it: the autopilot's keys, then Update.
  void Tick(int t) {
    g_now = static_cast<DWORD>(t * 30);
    autopilot.Decide(game, g_now, &actions);
    PressKeys(game, actions);
    game.Update();
  }

  CGame game;
  Autopilot autopilot{30};
  std::vector<Autopilot::KeyAction> actions;
};

}  // namespace

TEST_F(AutopilotTest, StartsTheGameWithEnter) {
  autopilot.Decide(game, 0, &actions);
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_TRUE(actions[0].down);
  EXPECT_EQ(actions[0].vk, UINT(VK_RETURN));
  EXPECT_FALSE(actions[1].down);
  game.m_nState = STATE_GAMEOVER;
  autopilot.Decide(game, 0, &actions);
  EXPECT_TRUE(actions.empty()) << "a lost game stays lost";
}

// The model must replay the rules exactly, or its plans steer by a wrong picture.
TEST_F(AutopilotTest, ModelPredictsTheNextTickExactly) {
  Tick(0);
  ASSERT_EQ(game.m_nState, STATE_PLAYING);
  for (int t = 1; t < 300 && game.m_nState == STATE_PLAYING; ++t) {
    g_now = static_cast<DWORD>(t * 30);
    uint32_t rand_before = crt_rand_state();
    autopilot.Decide(game, g_now, &actions);
    ASSERT_EQ(crt_rand_state(), rand_before) << "the autopilot never draws";
    for (const Autopilot::KeyAction& a : actions) a.down ? game.OnKeyDown(a.vk) : game.OnKeyUp(a.vk);
    std::vector<Autopilot::Sample> predicted = autopilot.Predicted(1);
    game.Update();
    if (game.m_nState != STATE_PLAYING) break;
    EXPECT_EQ(crt_rand_state(), autopilot.PredictedRandState(1)) << "tick " << t;
    // Bullets still on the field are, in order, the predicted ones that stayed inside.
    POSITION pos = game.m_listBullet.GetHeadPosition();
    for (const Autopilot::Sample& s : predicted) {
      if (s.x < 0 || s.y < 0 || s.x > 400 || s.y > 300) continue;
      ASSERT_NE(pos, nullptr);
      const Bullet& b = game.m_listBullet.GetNext(pos);
      EXPECT_EQ(s.homing, b.bHoming != FALSE);
      if (!s.homing) {
        ASSERT_EQ(s.x, b.x) << "tick " << t;
        ASSERT_EQ(s.y, b.y) << "tick " << t;
      } else {
        // Steered at the path of the previous plan; the ship may have turned since.
        EXPECT_NEAR(s.x, b.x, 0.5) << "tick " << t;
        EXPECT_NEAR(s.y, b.y, 0.5) << "tick " << t;
      }
    }
  }
  EXPECT_GT(game.m_nTargetCount, 50) << "the run reached the growth";
}

TEST_F(AutopilotTest, SurvivesTheFirstMinute) {
  int t = 0;
  for (; t < 2000 && game.m_nState != STATE_GAMEOVER; ++t) Tick(t);
  EXPECT_EQ(game.m_nState, STATE_PLAYING) << "hit at tick " << t - 1;
  EXPECT_EQ(game.m_nTargetCount, 50 + 1999 * 30 / 2000);
}
