#include <gtest/gtest.h>

#include "clock_script.h"

namespace {

// Clock lines for ticks 2 (line 5), 3 (line 9) and 7 (line 12).
KeyFile Recording() {
  KeyFile file;
  std::string error;
  EXPECT_TRUE(ParseKeyFile("0 down RETURN\n\n\n\n2 clock 100 101 102\n\n\n\n3 clock 4294967295\n\n\n7 clock 0 1\n", "k",
                           &file, &error))
      << error;
  return file;
}

}  // namespace

TEST(ClockScript, GivesEachTicksReadingsInOrderAndTheVirtualClockBetween) {
  KeyFile file = Recording();
  ClockScript clock(&file, 4294967290u, 30);
  struct Tick {
    uint32_t tick;
    std::vector<uint32_t> want;
  };
  const Tick ticks[] = {
      {0, {4294967290u}},             // no line: clock-start + t * tick-ms
      {1, {24, 24}},                  // ... wrapping at 2^32
      {2, {100, 101, 102}},           // the line's readings
      {3, {4294967295u}},   {5, {}},  // a tick without a line may read nothing
      {7, {0, 1}},          {8, {4294967290u + 240u}},
  };
  std::string problem;
  for (const Tick& t : ticks) {
    clock.BeginTick(t.tick);
    for (uint32_t want : t.want) EXPECT_EQ(clock.Read(), want) << "tick " << t.tick;
    EXPECT_TRUE(clock.EndTick(&problem)) << problem;
  }
}

TEST(ClockScript, ATickThatReadsMoreOrFewerTimesThanRecordedIsNamed) {
  struct Case {
    uint32_t tick;
    int reads;
    const char* problem;
  };
  const Case cases[] = {
      {2, 4, "5: tick 2 read the clock 4 times but its clock line holds 3 readings: the run is not the one recorded"},
      {2, 2, "5: tick 2 read the clock 2 times but its clock line holds 3 readings: the run is not the one recorded"},
      {3, 0, "9: tick 3 read the clock 0 times but its clock line holds 1 reading: the run is not the one recorded"},
  };
  for (const Case& c : cases) {
    KeyFile file = Recording();
    ClockScript clock(&file, 0, 30);
    clock.BeginTick(c.tick);
    uint32_t last = 0;
    for (int i = 0; i < c.reads; ++i) last = clock.Read();
    if (c.reads > 3) {
      EXPECT_EQ(last, 102u) << "one too many gets the last reading again";
    }
    std::string problem;
    EXPECT_FALSE(clock.EndTick(&problem));
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(ClockScript, ATickThatMustHaveALineAndReadsWithoutOneIsNamed) {
  struct Case {
    uint32_t tick;
    int reads;
    const char* problem;  // empty: the tick is as recorded
  };
  const Case cases[] = {
      {1, 2, ""},  // before the ticks that must have a line
      {5, 0, ""},  // reads nothing: needs no line
      {5, 1,
       "12: tick 5 read the clock 1 time but the recording holds no clock line for it: the run is not the "
       "one recorded"},  // named at the next clock line
      {8, 2,
       "20: tick 8 read the clock 2 times but the recording holds no clock line for it: the run is not the "
       "one recorded"},  // none follows: the line given
      {10, 1, ""},       // after them
  };
  for (const Case& c : cases) {
    KeyFile file = Recording();
    ClockScript clock(&file, 0, 30);
    clock.RequireLines(4, 9, 20);
    clock.BeginTick(c.tick);
    for (int i = 0; i < c.reads; ++i) clock.Read();
    std::string problem;
    EXPECT_EQ(clock.EndTick(&problem), *c.problem == '\0') << "tick " << c.tick;
    EXPECT_EQ(problem, c.problem);
  }
}

TEST(ClockScript, AWholeRecordingMustHaveALineForEveryTickThatReadsTheClock) {
  struct Case {
    const char* text;
    bool as_recorded;  // tick 1 reads the clock twice, without a line
  };
  const Case cases[] = {
      {"0 clock 5\n2 clock 65 65\n# end 2 t=2 x\n", false},
      {"0 down RETURN\n# end 2 t=2 x\n", true},  // key lines alone: the virtual clock throughout
      {"0 clock 5\n2 clock 65 65\n", true},      // no end line: a mixed key file
  };
  for (const Case& c : cases) {
    KeyFile file;
    std::string problem;
    ASSERT_TRUE(ParseKeyFile(c.text, "k", &file, &problem)) << problem;
    ClockScript clock(&file, 0, 30);
    clock.BeginTick(1);
    clock.Read();
    clock.Read();
    EXPECT_EQ(clock.EndTick(&problem), c.as_recorded) << c.text;
  }
}
