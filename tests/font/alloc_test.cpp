// Drawing a text whose glyphs are cached allocates nothing: the game draws three texts
// every 30 ms.
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "count_new.h"
#include "game_fonts.h"
#include "win32/gdi.h"

namespace {

using namespace fonttest;

void DrawFrameTexts(Canvas& canvas) {
  const RECT band{5, 5, 395, 15}, field{0, 0, 400, 300};
  w32font::DrawText(SmallFont(), canvas.target(), kTime, -1, band, DT_RIGHT | DT_VCENTER | DT_SINGLELINE,
                    0xFFFFFF, false, 0);
  w32font::DrawText(SmallFont(), canvas.target(), kCount, -1, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    0xFFFFFF, false, 0);
  w32font::DrawText(LargeFont(), canvas.target(), kReady, -1, field, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    0xFFFFFF, true, 0);
  w32font::DrawText(LargeFont(), canvas.target(), "", -1, field, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                    0xFFFFFF, false, 0);
}

TEST(FontAlloc, CountingHookSeesAllocations) {
  volatile int size = 16;
  CountAllocations counter;
  std::vector<int> held(size);
  EXPECT_EQ(counter.count(), 1);
}

TEST(FontAlloc, CachedTextsDrawWithoutAllocating) {
  Canvas canvas(400, 300);
  DrawFrameTexts(canvas);  // the first frame rasterises and caches the glyphs
  int allocations = 0;
  {
    CountAllocations counter;
    DrawFrameTexts(canvas);
    w32font::MeasureText(LargeFont(), kReady, -1);
    allocations = counter.count();
  }
  EXPECT_EQ(allocations, 0);
}

}  // namespace
