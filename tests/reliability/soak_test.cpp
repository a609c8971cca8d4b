// An hour of virtual play of the real game: 120,000 ticks of 30 ms, until the target
// count has grown to 1,850 bullets, a few of them homing. The pilot (soak_pilot.h) keeps
// the ship alive; the game's rules, draws and lists are the game's own, and the frames
// drawn along the way are the game's own renderer's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "game/game.h"
#include "gfx/dib_surface.h"
#include "heap_counter.h"
#include "soak_pilot.h"
#include "crt/clock.h"

namespace {

constexpr long kTicks = 120000;  // one hour at 30 ms
constexpr DWORD kTickMs = 30;
constexpr int kBaseCount = 50;

// Virtual time. It starts ten minutes before the 32-bit counter wraps, so the counter
// wraps ten minutes into the hour.
DWORD g_now = 0;
uint32_t VirtualNow() { return g_now; }

int CountHoming(CGame& game) {
  int n = 0;
  POSITION pos = game.m_listBullet.GetHeadPosition();
  while (pos != NULL) n += game.m_listBullet.GetNext(pos).bHoming ? 1 : 0;
  return n;
}

TEST(Soak, AnHourOfPlayKeepsTheFieldFullAndTheHeapFlat) {
  g_now = 0u - 600000u;
  crt_set_tick_source(VirtualNow);
  CGame game;
  game.Setup(400, 300);
  SoakPilot pilot(game);
  // Every hundredth tick is also drawn, full field and texts, as the window would.
  constexpr long kRenderEvery = 100;
  CDibSurface screen;
  ASSERT_TRUE(screen.Create(400, 300, FORMAT_24BPP, 0));
  game.Render(&screen.m_dc);
  game.OnKeyDown(VK_RETURN);
  ASSERT_EQ(game.m_nState, STATE_PLAYING);

  const int nStartBullets = game.m_listBullet.GetCount();
  const size_t nStartHeap = HeapLiveBytes();
  const size_t nStartAllocations = HeapAllocations();
  size_t nPeakGrowth = 0;
  int nPeakBullets = 0, nPeakHoming = 0;

  long nTick = 0;
  for (; nTick < kTicks; ++nTick) {
    pilot.Steer();
    g_now += kTickMs;
    game.Update();
    ASSERT_EQ(game.m_nState, STATE_PLAYING) << "hit at tick " << nTick + 1;
    if ((nTick + 1) % kRenderEvery == 0) game.Render(&screen.m_dc);

    const int nCount = game.m_listBullet.GetCount();
    ASSERT_EQ(nCount, game.m_nTargetCount) << "tick " << nTick + 1;
    ASSERT_EQ(game.m_nTargetCount, static_cast<int>(kBaseCount + (nTick + 1) * kTickMs / 2000)) << "tick " << nTick + 1;
    const int nHoming = CountHoming(game);
    ASSERT_LE(nHoming, game.m_nTargetCount - kBaseCount) << "tick " << nTick + 1;

    nPeakBullets = std::max(nPeakBullets, nCount);
    nPeakHoming = std::max(nPeakHoming, nHoming);
    size_t nLive = HeapLiveBytes();
    if (nLive > nStartHeap) nPeakGrowth = std::max(nPeakGrowth, nLive - nStartHeap);
  }
  crt_set_tick_source(nullptr);

  EXPECT_EQ(nTick, kTicks);
  EXPECT_EQ(nPeakBullets, kBaseCount + static_cast<int>(kTicks * kTickMs / 2000));  // 1,850

  // The list holds each bullet in a node of the record and two links, carved from blocks
  // of 64: what the heap may grow by is the new bullets' nodes and one block of rounding,
  // plus 16 KiB for the glyphs the font engine caches as the time and count texts first
  // show each digit. Nothing else may grow: a byte a tick would be 120 KB.
  const size_t nNode = sizeof(Bullet) + 2 * sizeof(void*);
  const size_t nBound = static_cast<size_t>(nPeakBullets - nStartBullets + 64) * nNode + 16 * 1024;
  size_t nEnd = HeapLiveBytes();
  size_t nEndGrowth = nEnd > nStartHeap ? nEnd - nStartHeap : 0;
  EXPECT_LE(nPeakGrowth, nBound);
  EXPECT_LE(nEndGrowth, nBound);

  printf("soak: %ld ticks (%.1f min of play), peak bullets %d, peak homing %d\n", nTick, nTick * kTickMs / 60000.0,
         nPeakBullets, nPeakHoming);
  printf("soak: steered by keys on %ld ticks, ship moved by the pilot on %ld (%.2f%%), the first at tick %ld\n",
         pilot.KeyTicks(), pilot.Moves(), 100.0 * pilot.Moves() / static_cast<double>(nTick), pilot.FirstMove());
  printf("soak: live heap growth %zu bytes (bound %zu), %zu allocations during play\n", nEndGrowth, nBound,
         HeapAllocations() - nStartAllocations);
}

}  // namespace
