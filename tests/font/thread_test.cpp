// Two fonts drawn from two threads at once, and fonts made and destroyed concurrently.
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

TEST(FontThreads, TwoFontsDrawFromTwoThreadsAtOnce) {
  const Job jobs[] = {{-11, kCount}, {-40, kGameOver}};
  std::vector<Canvas> expected;
  for (const Job& job : jobs) expected.push_back(DrawOnce(MakeGameFont(job.height).get(), job.text));

  // Fresh fonts, so both threads rasterise and fill their caches at the same time.
  std::vector<FontPtr> fonts;
  for (const Job& job : jobs) fonts.push_back(MakeGameFont(job.height));
  int mismatches[2] = {0, 0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 50; ++round)
        mismatches[i] += DrawOnce(fonts[i].get(), jobs[i].text).DiffFrom(expected[i]).count != 0;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(mismatches[0], 0);
  EXPECT_EQ(mismatches[1], 0);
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
