// Blending a row of coverage: the chosen loop (a vector one where the CPU has it) gives
// the bytes the pixel loop gives, for every coverage over every channel value, at every
// length round the step sizes and with every bit of room after the row, and changes
// nothing but the colour bytes of the pixels it was given.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster.h"

namespace {

constexpr COLORREF kColours[] = {0xFFFFFF, 0x000000, 0x563412, 0x01FF80};

TEST(FontBlendRow, EveryCoverageOverEveryValueMatchesThePixelLoop) {
  // A pixel for each coverage 0..255, all over the same value, so every (coverage,
  // channel value) pair is met, the ends 0 and 255 among them.
  for (int bytes : {3, 4}) {
    for (COLORREF colour : kColours) {
      for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes, colour " << std::hex << colour << std::dec << ", value "
                                        << value);
        std::vector<BYTE> cover(256), row(256 * bytes);
        for (int i = 0; i < 256; ++i) cover[i] = static_cast<BYTE>(i);
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<BYTE>(value ^ (i % bytes == 1 ? 0x5A : 0));
        std::vector<BYTE> expected = row;
        w32font::BlendRowPixels(expected.data(), cover.data(), 256, bytes, colour);
        w32font::BlendRow(row.data(), cover.data(), 256, 256, bytes, colour);
        ASSERT_EQ(row, expected);
      }
    }
  }
}

TEST(FontBlendRow, EveryLengthAndRoomTouchesOnlyItsPixels) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, static_cast<BYTE>(seed >> 16); };
  for (int bytes : {3, 4}) {
    for (int n = 0; n <= 23; ++n) {
      for (int extra = 0; extra <= 7; ++extra) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes, " << n << " pixels, room for " << extra << " more");
        // The row holds exactly its room, so a store or a load past it is a heap overflow
        // the address sanitizer reports. Coverage is a third clear, a third solid.
        const int room = n + extra;
        std::vector<BYTE> row(static_cast<size_t>(room) * bytes), cover(n);
        for (BYTE& b : row) b = next();
        for (BYTE& c : cover) {
          const BYTE v = next();
          c = v < 85 ? 0 : v < 170 ? 255 : next();
        }
        std::vector<BYTE> expected = row;
        w32font::BlendRowPixels(expected.data(), cover.data(), n, bytes, 0x3C9AF0);
        w32font::BlendRow(row.data(), cover.data(), n, room, bytes, 0x3C9AF0);
        ASSERT_EQ(row, expected);
      }
    }
  }
}

}  // namespace
