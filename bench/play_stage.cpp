#include "play_stage.h"

#include "crt/clock.h"

namespace {

constexpr DWORD kStart = 1000000;  // the virtual clock at Enter
constexpr int kTickMs = 30;
constexpr int kStepsPerSpan = 2000 / kTickMs;  // 66 ticks stay inside one growth step
constexpr int kSettleTicks = 400;              // 12 s of play after the first tick
constexpr int kSideTicks = 40;                 // ticks per side of the ship's square

// Only ever one clock for the process; every stage sets it before the game reads it.
DWORD g_now = kStart;
uint32_t VirtualTicks() { return g_now; }

}  // namespace

void PlayStage::Enter(CGame& game) {
  crt_set_tick_source(VirtualTicks);
  g_now = kStart;
  game.OnKeyDown(VK_RETURN);
  for (int i = 0; i <= kSettleTicks; ++i) Update(game);
  ticks_ = hits_ = 0;
}

bool PlayStage::Update(CGame& game, bool keep_playing) {
  g_now = kStart + static_cast<DWORD>(n_ - 50) * 2000 + static_cast<DWORD>(ticks_ % kStepsPerSpan) * kTickMs;
  Steer(game);
  game.Update();
  ++ticks_;
  if (game.m_nState == STATE_GAMEOVER) {
    if (keep_playing) game.m_nState = STATE_PLAYING;
    ++hits_;
    return true;
  }
  return false;
}

// Right, down, left, up: a key held for a side, then the next.
void PlayStage::Steer(CGame& game) {
  static constexpr UINT kKeys[4] = {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP};
  if (ticks_ % kSideTicks != 0) return;
  for (UINT key : kKeys) game.OnKeyUp(key);
  game.OnKeyDown(kKeys[ticks_ / kSideTicks % 4]);
}
