// States, Enter, key bits, the texts and the order of the steps of a tick.
#include <string>

#include "heap_counter.h"
#include "game/texts.h"
#include "game_fixture.h"

namespace {

std::string Text(const CString& s) { return std::string(static_cast<LPCTSTR>(s)); }

// "%.2f초" and "총알:%d" as the game writes them.
std::string TimeText(const char* seconds) { return std::string(seconds) + "\xC3\xCA"; }
std::string CountText(int n) { return "\xC3\xD1\xBE\xCB:" + std::to_string(n); }

}  // namespace

using PlayCycle = GameTest;

// Until Setup there is nothing to draw: a paint before the first frame shows nothing,
// and the first ready-screen tick has no texts of an earlier game to keep.
TEST_F(PlayCycle, ConstructionLeavesAnEmptyWorld) {
  EXPECT_EQ(game.m_bPaintEnabled, FALSE);
  EXPECT_EQ(game.m_listBullet.GetCount(), 0);
  EXPECT_EQ(game.m_listStar.GetCount(), 0);
  EXPECT_TRUE(game.m_strMessage.IsEmpty());
  EXPECT_TRUE(game.m_strTime.IsEmpty());
  EXPECT_TRUE(game.m_strCount.IsEmpty());
  EXPECT_EQ(crt_rand_state(), 1u) << "construction draws nothing";
}

TEST_F(PlayCycle, SetupDealsTheBulletsThenTheStars) {
  game.Setup(400, 300);
  EXPECT_EQ(game.m_nWidth, 400);
  EXPECT_EQ(game.m_nPlayHeight, 300);
  EXPECT_EQ(game.m_dShipX, 200.0);
  EXPECT_EQ(game.m_dShipY, 150.0);
  EXPECT_EQ(game.m_nShipFrame, 2);
  EXPECT_EQ(game.m_nState, STATE_READY);
  ASSERT_EQ(game.m_listBullet.GetCount(), 50);
  ASSERT_EQ(game.m_listStar.GetCount(), 100);

  // Five draws a bullet. The generator's first five (41, 18467, 6334, 26500, 19169)
  // deal the first: x = 41, and 6334 % 4 == 2 puts it on the bottom edge. Draws 11 to 15
  // (5705, 28145, 23281, ...) deal the third: y = 28145 % 300 = 245, and 23281 % 4 == 1
  // puts it on the right edge. Both aim at the ship, give or take the draws' spread.
  std::vector<Bullet> bullets = Bullets(game);
  EXPECT_EQ(bullets[0].x, 41.0);
  EXPECT_EQ(bullets[0].y, 300.0);
  EXPECT_NEAR(bullets[0].vx, 1.9886, 5e-5);
  EXPECT_NEAR(bullets[0].vy, -1.8115, 5e-5);
  EXPECT_EQ(bullets[2].x, 400.0);
  EXPECT_EQ(bullets[2].y, 245.0);
  EXPECT_NEAR(bullets[2].vx, -2.3593, 5e-5);
  EXPECT_NEAR(bullets[2].vy, -1.1161, 5e-5);
  for (const Bullet& b : bullets) {
    EXPECT_FALSE(b.bHoming);
    EXPECT_TRUE(b.x == 0 || b.x == 400 || b.y == 0 || b.y == 300) << "dealt on an edge";
  }

  // The stars come after the bullets' 250 draws, six draws a star: speed, x, y, then
  // blue, green and red. Draws 251 to 256 make the first star.
  Star first = Stars(game)[0];
  EXPECT_EQ(first.vy, 0.55);
  EXPECT_EQ(first.x, 234.0);
  EXPECT_EQ(first.y, 272.0);
  EXPECT_EQ(first.vx, 0.0);
  EXPECT_EQ(first.crColor, 0x37802Eu);
  crt_set_rand_state(1);
  CGame other;
  other.Setup(400, 300);
  EXPECT_EQ(crt_rand_state(), StateAfter(1, 850)) << "Setup makes exactly 50 x 5 + 100 x 6 draws";
}

TEST_F(PlayCycle, ScreensOutsidePlayOnlySetTheMessage) {
  struct Case {
    int state;
    const char* message;
  };
  const Case cases[] = {{STATE_READY, STR_READY}, {STATE_GAMEOVER, STR_GAMEOVER}};
  for (const Case& c : cases) {
    crt_set_rand_state(1);
    CGame g;
    g.Setup(400, 300);
    g.m_nState = c.state;
    g.m_nKeys = KEY_RIGHT | KEY_DOWN;
    std::vector<Bullet> before = Bullets(g);
    Star star = Stars(g)[0];
    uint32_t rand_state = crt_rand_state();
    s_now = 100000;
    for (int i = 0; i < 3; ++i) g.Update();
    EXPECT_EQ(Text(g.m_strMessage), c.message);
    EXPECT_TRUE(g.m_strTime.IsEmpty());
    EXPECT_TRUE(g.m_strCount.IsEmpty());
    EXPECT_EQ(g.m_dShipX, 200.0);
    EXPECT_EQ(g.m_nShipFrame, 2);
    EXPECT_EQ(Bullets(g)[7].x, before[7].x);
    EXPECT_EQ(Stars(g)[0].y, star.y);
    EXPECT_EQ(crt_rand_state(), rand_state) << "no draws outside play";
  }
}

TEST_F(PlayCycle, EnterMovesBetweenTheStates) {
  game.Setup(400, 300);
  s_now = 777;
  game.OnKeyDown(VK_RETURN);
  EXPECT_EQ(game.m_nState, STATE_PLAYING);
  EXPECT_EQ(game.m_dwStartTick, 777u);
  EXPECT_EQ(game.m_listBullet.GetCount(), 50) << "play starts on the world already dealt";

  s_now = 900;
  game.Update();
  std::vector<Bullet> bullets = Bullets(game);
  game.OnKeyDown(VK_RETURN);  // during play: nothing
  EXPECT_EQ(game.m_nState, STATE_PLAYING);
  EXPECT_EQ(game.m_dwStartTick, 777u);
  EXPECT_EQ(Bullets(game)[0].x, bullets[0].x);

  // A hit, then Enter: a new world on the ready screen with the lost game's texts.
  game.m_nState = STATE_GAMEOVER;
  game.m_dShipX = 30.0;
  game.m_dShipVX = 1.4;
  game.m_nShipFrame = 14;
  game.m_nTargetCount = 53;
  std::vector<Star> stars = Stars(game);
  std::string time = Text(game.m_strTime), count = Text(game.m_strCount);
  game.OnKeyDown(VK_RETURN);
  EXPECT_EQ(game.m_nState, STATE_READY);
  EXPECT_EQ(game.m_dShipX, 200.0);
  EXPECT_EQ(game.m_dShipY, 150.0);
  EXPECT_EQ(game.m_dShipVX, 0.0);
  EXPECT_EQ(game.m_nShipFrame, 2);
  EXPECT_EQ(game.m_nTargetCount, 50);
  EXPECT_EQ(game.m_listBullet.GetCount(), 50);
  EXPECT_NE(Bullets(game)[0].x, bullets[0].x) << "new bullets are dealt";
  EXPECT_EQ(game.m_listStar.GetCount(), 100);
  EXPECT_EQ(Stars(game)[0].y, stars[0].y) << "the stars stay where they stood";
  EXPECT_EQ(Text(game.m_strTime), time);
  EXPECT_EQ(Text(game.m_strCount), count);

  // Enter held on the game-over screen: the first press readies, the repeat starts.
  game.m_nState = STATE_GAMEOVER;
  game.OnKeyDown(VK_RETURN);
  EXPECT_EQ(game.m_nState, STATE_READY);
  game.OnKeyDown(VK_RETURN);
  EXPECT_EQ(game.m_nState, STATE_PLAYING);
  game.OnKeyUp(VK_RETURN);
  EXPECT_EQ(game.m_nState, STATE_PLAYING);
}

TEST_F(PlayCycle, KeyBitsFollowPressAndReleaseInEveryState) {
  struct Case {
    UINT vk;
    int bit;
  };
  const Case cases[] = {{VK_LEFT, KEY_LEFT}, {VK_RIGHT, KEY_RIGHT}, {VK_UP, KEY_UP}, {VK_DOWN, KEY_DOWN}};
  game.Setup(400, 300);
  for (int state : {STATE_READY, STATE_PLAYING, STATE_GAMEOVER}) {
    for (const Case& c : cases) {
      game.m_nState = state;
      game.m_nKeys = KEY_LEFT | KEY_RIGHT | KEY_UP | KEY_DOWN;
      game.OnKeyUp(c.vk);
      EXPECT_EQ(game.m_nKeys, 15 & ~c.bit) << "state " << state << " key " << c.vk;
      game.OnKeyUp(c.vk);  // a release without a press
      EXPECT_EQ(game.m_nKeys, 15 & ~c.bit);
      game.m_nKeys = 0;
      game.OnKeyDown(c.vk);
      game.OnKeyDown(c.vk);  // a repeat
      EXPECT_EQ(game.m_nKeys, c.bit);
      EXPECT_EQ(game.m_nState, state);
    }
  }
  for (UINT vk : {0x41u, UINT(VK_ESCAPE), UINT(VK_SPACE), 0u, 0xFFFFu}) {
    game.m_nState = STATE_READY;
    game.m_nKeys = KEY_UP;
    game.OnKeyDown(vk);
    game.OnKeyUp(vk);
    EXPECT_EQ(game.m_nKeys, KEY_UP);
    EXPECT_EQ(game.m_nState, STATE_READY);
  }
}

TEST_F(PlayCycle, ArrowHeldFromGameOverMovesTheShipOnTheFirstTick) {
  game.Setup(400, 300);
  game.m_nState = STATE_GAMEOVER;
  game.OnKeyDown(VK_LEFT);
  game.OnKeyDown(VK_RETURN);
  game.OnKeyDown(VK_RETURN);
  game.Update();
  EXPECT_EQ(game.m_dShipX, 200.0 - 2.7);
  EXPECT_EQ(game.m_nShipFrame, 10);
}

TEST_F(PlayCycle, TextsOfTheFirstTicks) {
  StartPlaying(1000);
  EXPECT_TRUE(game.m_strTime.IsEmpty()) << "empty until the first tick of play";
  s_now = 1004;
  game.Update();
  EXPECT_EQ(Text(game.m_strMessage), "");
  EXPECT_EQ(Text(game.m_strTime), TimeText("0.00"));
  EXPECT_EQ(Text(game.m_strCount), CountText(50));
  s_now = 1000 + 12340;
  game.Update();
  EXPECT_EQ(Text(game.m_strTime), TimeText("12.34"));
}

TEST_F(PlayCycle, CountTextShowsTheGrowthOneTickLate) {
  StartPlaying(0);
  s_now = 1999;
  game.Update();
  EXPECT_EQ(game.m_nTargetCount, 50);
  s_now = 2000;
  game.Update();
  EXPECT_EQ(Text(game.m_strCount), CountText(50));
  EXPECT_EQ(game.m_nTargetCount, 51);
  ASSERT_EQ(game.m_listBullet.GetCount(), 51);
  EXPECT_TRUE(game.m_listBullet.GetTail().bHoming) << "the growth appends a homing bullet";
  int homing = 0;
  for (const Bullet& b : Bullets(game)) homing += b.bHoming ? 1 : 0;
  EXPECT_EQ(homing, 1);
  s_now = 2030;
  game.Update();
  EXPECT_EQ(Text(game.m_strCount), CountText(51));
}

TEST_F(PlayCycle, TargetFollowsPlayTimeAcrossAWrapOfTheCounter) {
  struct Case {
    DWORD elapsed;
    int target;
    const char* time;
  };
  // 1005 ms times 0.001 is 1.0050000000000001, shown "1.01"; 1005 / 1000.0 would show "1.00".
  const Case cases[] = {
      {0, 50, "0.00"},         {1999, 50, "2.00"},   {2000, 51, "2.00"}, {9999, 54, "10.00"},
      {125000, 112, "125.00"}, {12340, 56, "12.34"}, {1005, 50, "1.01"},
  };
  for (DWORD start : {DWORD(0), DWORD(0xFFFFFFFFu - 1000)}) {  // the second wraps
    for (const Case& c : cases) {
      crt_set_rand_state(1);
      CGame g;
      s_now = start;
      g.Setup(400, 300);
      g.OnKeyDown(VK_RETURN);
      g.m_listBullet.RemoveAll();  // nothing to hit the ship
      s_now = start + c.elapsed;
      g.GrowTarget();
      EXPECT_EQ(g.m_nTargetCount, c.target) << "start " << start << " elapsed " << c.elapsed;
      g.UpdateTexts();
      EXPECT_EQ(Text(g.m_strTime), TimeText(c.time));
    }
  }
}

TEST_F(PlayCycle, AHitEndsTheTickAtOnce) {
  StartPlaying(0);
  std::vector<Bullet> before = Bullets(game);
  std::vector<Star> stars = Stars(game);
  // The head of the list is put on the ship and at rest.
  Bullet& head = game.m_listBullet.GetHead();
  head = Bullet{200.0, 151.0, 0.0, 0.0, FALSE};
  uint32_t rand_state = crt_rand_state();
  s_now = 5000;  // growth would add homing bullets
  game.Update();
  EXPECT_EQ(game.m_nState, STATE_GAMEOVER);
  EXPECT_EQ(crt_rand_state(), StateAfter(rand_state, 2)) << "only the first bullet's drift";
  EXPECT_EQ(game.m_nTargetCount, 50);
  std::vector<Bullet> after = Bullets(game);
  ASSERT_EQ(after.size(), 50u);
  EXPECT_EQ(after[0].x, 200.0) << "the bullet that hit stays";
  for (size_t i = 1; i < after.size(); ++i) {
    EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(after[i].vy, before[i].vy);
  }
  EXPECT_EQ(Stars(game)[5].y, stars[5].y);
  EXPECT_EQ(Text(game.m_strCount), CountText(50));
  EXPECT_EQ(Text(game.m_strTime), TimeText("5.00")) << "the texts of the tick of the hit stay";
  game.Update();
  EXPECT_EQ(Text(game.m_strMessage), STR_GAMEOVER);
  EXPECT_EQ(Text(game.m_strTime), TimeText("5.00"));
}

TEST_F(PlayCycle, SteadyPlayAllocatesNothing) {
  StartPlaying(0);
  size_t before = HeapAllocations();
  // Six seconds: bullets leave and are replaced, the target grows to 53, the texts change.
  for (int t = 1; t <= 200; ++t) {
    s_now = static_cast<DWORD>(t * 30);
    game.Update();
    game.m_nState = STATE_PLAYING;  // play on through a hit
  }
  EXPECT_EQ(game.m_nTargetCount, 53);
  EXPECT_EQ(HeapAllocations(), before);
}
