// A game recorded in memory, as the game window records it, and played back into a fresh
// game: the same state to the bit, across a wrap of the 32-bit clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/recorder.h"
#include "app/replay.h"
#include "crt/rand.h"
#include "play_back.h"
#include "state_summary.h"

namespace {

// The "real" clock under the recorder: it moves on a millisecond at every reading and 30
// at every tick, so that the readings of one tick differ, as GetTickCount's may.
uint32_t s_now = 0;
uint32_t MovingClock() { return s_now++; }

std::string Summary(int64_t tick, const CGame& game) {
  std::string s;
  AppendStateSummary(&s, tick, game);
  return s;
}

bool SameBullets(CGame& a, CGame& b) {
  if (a.m_listBullet.GetCount() != b.m_listBullet.GetCount()) return false;
  POSITION pa = a.m_listBullet.GetHeadPosition(), pb = b.m_listBullet.GetHeadPosition();
  while (pa != NULL) {
    const Bullet& x = a.m_listBullet.GetNext(pa);
    const Bullet& y = b.m_listBullet.GetNext(pb);
    if (std::memcmp(&x.x, &y.x, sizeof(double) * 4) != 0 || x.bHoming != y.bHoming) return false;
  }
  return true;
}

struct Recording {
  std::string text;
  std::string last_summary;
  uint32_t ticks = 0;
  bool wrapped_in_play = false;
  int games = 0;
};

// Plays two games as a player would: Enter, steering, a hit, Enter, Enter, play again
// until the second hit, with the clock starting just below 2^32.
Recording PlayTwoGames(CGame* game) {
  Recording r;
  crt_set_rand_state(1);
  s_now = 4294967296u - 600;  // 20 ticks before the wrap
  CRecorder recorder(&MovingClock);
  recorder.Install();
  game->Setup(400, 300);
  auto key = [&](bool down, UINT vk) {
    recorder.OnKey(down, vk);
    down ? game->OnKeyDown(vk) : game->OnKeyUp(vk);
  };
  key(true, VK_RETURN);
  key(false, VK_RETURN);
  int over_for = 0;
  for (uint32_t t = 0; t < 20000 && r.games < 2; ++t) {
    if (t % 50 == 10) key(true, t % 100 == 10 ? VK_LEFT : VK_UP);
    if (t % 50 == 30) key(false, t % 100 == 30 ? VK_LEFT : VK_UP);
    if (t % 7 == 3) key(true, 0x41);  // a key the game ignores
    if (t % 11 == 5) {
      // Codes no key file can hold mean nothing to the game: left out of the recording.
      for (UINT vk : {0x00u, 0xFFu, 0x141u}) key(true, vk);
    }
    if (game->m_nState == STATE_GAMEOVER && ++over_for == 5) {
      key(true, VK_RETURN);  // to the ready screen
      key(true, VK_RETURN);  // a repeat starts the next game
      key(false, VK_RETURN);
      over_for = 0;
    }
    uint32_t before = s_now;
    int state = game->m_nState;
    game->Update();
    recorder.EndTick(*game);
    if (state == STATE_PLAYING && game->m_dwStartTick > before) r.wrapped_in_play = true;
    if (state == STATE_PLAYING && game->m_nState == STATE_GAMEOVER) ++r.games;
    r.last_summary = Summary(t, *game);
    s_now += 30;
  }
  key(true, VK_LEFT);  // after the last tick: never reaches an Update
  std::string error;
  EXPECT_TRUE(recorder.Close(&error)) << error;
  r.text = recorder.Text();
  r.ticks = recorder.Ticks();
  return r;
}

}  // namespace

TEST(RecordReplay, TwoGamesAcrossTheClocksWrapReplayToTheSameState) {
  CGame played;
  Recording r = PlayTwoGames(&played);
  ASSERT_EQ(r.games, 2);
  EXPECT_TRUE(r.wrapped_in_play) << "the clock crossed 2^32 during a game";
  std::string end = "# end " + std::to_string(r.ticks - 1) + " " + r.last_summary + "\n";
  ASSERT_GE(r.text.size(), end.size());
  EXPECT_EQ(r.text.substr(r.text.size() - end.size()), end);
  EXPECT_NE(r.text.find("\n0 down RETURN\n0 up RETURN\n0 clock 4294966696 4294966697 4294966698\n1 clock "
                        "4294966729 4294966730\n"),
            std::string::npos)
      << "each tick its keys, then its readings: Enter's, then the two of a tick of play";

  CReplay replay;
  CGame replayed;
  ASSERT_TRUE(PlayBack(r.text, "game.keys", &replay, &replayed));
  EXPECT_EQ(replay.Ticks(), r.ticks);
  EXPECT_EQ(Summary(r.ticks - 1, replayed), r.last_summary);
  EXPECT_TRUE(SameBullets(played, replayed));
  EXPECT_FALSE(replay.BeginTick(&replayed)) << "the end stays the end";
}

TEST(RecordReplay, BadRecordingsAreRefusedNamingTheLine) {
  const std::string good = "0 down RETURN\n0 clock 7\n1 clock 37 38\n# end 1 t=1 state=1\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"cut after a whole line", good.substr(0, good.find("# end")),
       "rec.keys:3: the recording is cut short: its last line is not '# end TICK SUMMARY'"},
      {"cut inside a line", good.substr(0, good.find("37 38") + 4),
       "rec.keys:3: the recording is cut short: its last line is not '# end TICK SUMMARY'"},
      {"cut inside the end line", good.substr(0, good.size() - 3),
       "rec.keys:4: the end line is cut short (no newline after it)"},
      {"empty", "", "rec.keys: empty: not a recording"},
      {"a key file written by hand, never recorded", "0 down RETURN\n5 down RIGHT\n",
       "rec.keys:2: not a recording: no clock line and no '# end TICK SUMMARY' line (pellux-sim --keys plays it)"},
      {"a clock line out of order", "1 clock 37\n0 clock 7\n# end 1 t=1 x\n",
       "rec.keys:2: clock line for tick 0 after the one for tick 1 (line 1): clock lines go in increasing tick order"},
      {"a clock line after the end", "0 clock 7\n2 clock 9\n# end 1 t=1 x\n",
       "rec.keys:2: tick 2 is after the recording's end at tick 1 (line 3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CReplay replay;
    std::string error;
    EXPECT_FALSE(replay.LoadText(c.text, "rec.keys", &error));
    EXPECT_EQ(error, c.error);
    CGame game;
    EXPECT_FALSE(replay.BeginTick(&game)) << "nothing runs";
  }
}

TEST(RecordReplay, AReplayThatGoesAstrayStopsAndSaysWhere) {
  CGame played;
  Recording r = PlayTwoGames(&played);
  struct Case {
    const char* what;
    std::string from, to;
    std::string error_start;
    uint32_t stops_after;  // ticks played
  };
  const Case cases[] = {
      {"a reading missing", "\n1 clock 4294966729 4294966730\n", "\n1 clock 4294966729\n",
       "game.keys:6: tick 1 read the clock 2 times but its clock line holds 1 reading", 1},
      {"a clock line missing", "\n1 clock 4294966729 4294966730\n", "\n",
       "game.keys:6: tick 1 read the clock 2 times but the recording holds no clock line for it", 1},
      {"a summary that differs", " state=", " state=9", "", r.ticks},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = r.text;
    size_t at = c.from == " state=" ? text.rfind(c.from) : text.find(c.from);
    ASSERT_NE(at, std::string::npos) << text.substr(0, 300);
    text.replace(at, c.from.size(), c.to);
    crt_set_rand_state(1);
    CReplay replay;
    std::string error;
    ASSERT_TRUE(replay.LoadText(text, "game.keys", &error)) << error;
    replay.Install();
    CGame game;
    game.Setup(400, 300);
    bool astray = false;
    while (!astray && replay.BeginTick(&game)) {
      game.Update();
      astray = !replay.EndTick(game, &error);
    }
    replay.Uninstall();
    ASSERT_TRUE(astray);
    if (!c.error_start.empty()) {
      EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << error;
    } else {
      std::string want = "game.keys:" + std::to_string(std::count(text.begin(), text.end(), '\n')) +
                         ": the state after tick " + std::to_string(r.ticks - 1) + " is not the one recorded: t=";
      EXPECT_EQ(error.rfind(want, 0), 0u) << error;
    }
    EXPECT_EQ(replay.Ticks(), c.stops_after);
    EXPECT_FALSE(replay.BeginTick(&game)) << "no Update after it";
  }
}
