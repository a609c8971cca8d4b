// Drawing a text whose glyphs are cached allocates nothing: the game draws three texts
// every 30 ms.
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "game_fonts.h"
#include "heap_counter.h"
#include "win32/gdi.h"

namespace {

using namespace fonttest;

void DrawFrameTexts(Canvas& canvas) {
  const RECT band{5, 5, 395, 15}, field{0, 0, 400, 300};
  w32font::DrawText(SmallFont(), canvas.target(), kTime, -1, band, DT_RIGHT | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF,
                    false, 0);
  w32font::DrawText(SmallFont(), canvas.target(), kCount, -1, band, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF,
                    false, 0);
  w32font::DrawText(LargeFont(), canvas.target(), kReady, -1, field, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF,
                    true, 0);
  w32font::DrawText(LargeFont(), canvas.target(), "", -1, field, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF,
                    false, 0);
}

TEST(FontAlloc, CountingHookSeesAllocations) {
  volatile int size = 16;
  const size_t before = HeapAllocations();
  std::vector<int> held(size);
  EXPECT_EQ(HeapAllocations() - before, 1u);
}

TEST(FontAlloc, CachedTextsDrawWithoutAllocating) {
  Canvas canvas(400, 300);
  DrawFrameTexts(canvas);  // the first frame rasterises and caches the glyphs
  const size_t before = HeapAllocations();
  DrawFrameTexts(canvas);
  w32font::MeasureText(LargeFont(), kReady, -1);
  EXPECT_EQ(HeapAllocations() - before, 0u);
}

}  // namespace
