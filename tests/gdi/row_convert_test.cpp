// The 24- to 32-bit row widening: the fast loop and the word loop give the bytes a plain
// pixel-by-pixel copy gives, at every width round the step sizes and at source addresses
// off word alignment, and touch nothing outside the row.
#include <gtest/gtest.h>

#include <vector>

#include "win32/gdi/row_convert.h"

namespace {

std::vector<BYTE> Reference(const BYTE* src, int n) {
  std::vector<BYTE> out;
  for (int x = 0; x < n; ++x) out.insert(out.end(), {src[3 * x], src[3 * x + 1], src[3 * x + 2], 0});
  return out;
}

TEST(GdiRowConvert, MatchesPixelByPixelAtEveryWidthAndAlignment) {
  using Row = void (*)(const BYTE*, BYTE*, int);
  const struct {
    const char* name;
    Row row;
  } loops[] = {{"chosen", w32gdi::Row24To32}, {"words", w32gdi::Row24To32Words}};
  constexpr BYTE kGuard = 0xEE;
  for (const auto& loop : loops) {
    for (int n = 0; n <= 37; ++n) {
      for (int offset = 0; offset < 4; ++offset) {
        SCOPED_TRACE(testing::Message() << loop.name << ", " << n << " pixels from offset " << offset);
        // Exactly the row's bytes past the offset, so a read past its end is a heap
        // overflow the address sanitizer reports.
        std::vector<BYTE> src(offset + 3 * n);
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 37 + 11);
        std::vector<BYTE> dst(4 * n + 8, kGuard);
        loop.row(src.data() + offset, dst.data() + 4, n);
        std::vector<BYTE> expected(4, kGuard);
        std::vector<BYTE> pixels = Reference(src.data() + offset, n);
        expected.insert(expected.end(), pixels.begin(), pixels.end());
        expected.insert(expected.end(), 4, kGuard);
        ASSERT_EQ(dst, expected);
      }
    }
  }
}

}  // namespace
