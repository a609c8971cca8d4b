// Fonts drawn from two threads at once, and fonts made and destroyed concurrently.
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "canvas.h"
#include "game_fonts.h"
#include "win32/gdi.h"

namespace {

using namespace fonttest;

struct Job {
  int height;
  const char* text;
};

Canvas DrawOnce(w32font::Font* font, const char* text) {
  Canvas canvas(400, 300);
  w32font::DrawText(font, canvas.target(), text, -1, {0, 0, 400, 300}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFF,
                    false, 0);
  return canvas;
}

// Two threads draw texts of different characters at once, with a font each or with one
// font between them (as two DCs with one HFONT selected, or the stock font, do); each
// text must come out as drawn alone. Fresh fonts every round, so that both threads
// rasterise glyphs and fill the caches at the same time.
TEST(FontThreads, TwoThreadsDrawAtOnceWithAFontEachOrOneBetweenThem) {
  struct Case {
    const char* name;
    int fonts;  // 1: both threads draw with the first job's font
  };
  const Case cases[] = {{"a font each", 2}, {"one font", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Job jobs[] = {{-11, kCount}, {c.fonts == 2 ? -40 : -11, kGameOver}};
    std::vector<Canvas> expected;
    for (const Job& job : jobs) expected.push_back(DrawOnce(MakeGameFont(job.height).get(), job.text));

    int mismatches[2] = {0, 0};
    for (int round = 0; round < 10; ++round) {
      std::vector<FontPtr> fonts;
      for (int i = 0; i < c.fonts; ++i) fonts.push_back(MakeGameFont(jobs[i].height));
      std::latch start(2);
      std::vector<std::thread> threads;
      for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
          w32font::Font* font = fonts[i % c.fonts].get();
          start.arrive_and_wait();
          for (int draw = 0; draw < 5; ++draw)
            mismatches[i] += DrawOnce(font, jobs[i].text).DiffFrom(expected[i]).count != 0;
        });
      for (auto& t : threads) t.join();
    }
    EXPECT_EQ(mismatches[0], 0);
    EXPECT_EQ(mismatches[1], 0);
  }
}

TEST(FontThreads, FontsAreMadeAndDestroyedConcurrently) {
  std::vector<std::thread> threads;
  int failures[4] = {};
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 10; ++round) {
        FontPtr font = MakeGameFont(-11 - i);
        failures[i] += !font || DrawOnce(font.get(), kReady).DiffFrom(Canvas(400, 300)).count == 0;
      }
    });
  for (auto& t : threads) t.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
