#include <gtest/gtest.h>

#include <vector>

#include "options.h"

namespace {

ParseOutcome Parse(std::vector<const char*> args, SimOptions* options, std::string* error) {
  args.insert(args.begin(), "pellux-sim");
  return ParseOptions(static_cast<int>(args.size()), args.data(), options, error);
}

}  // namespace

TEST(SimOptions, DefaultsAndValues) {
  SimOptions o;
  std::string error;
  ASSERT_EQ(Parse({}, &o, &error), ParseOutcome::kRun);
  EXPECT_EQ(o.ticks, 1000u);
  EXPECT_EQ(o.clock_start, 0u);
  EXPECT_EQ(o.tick_ms, 30u);
  EXPECT_EQ(o.dump, DumpMode::kSummary);
  EXPECT_TRUE(o.keys_path.empty());
  EXPECT_FALSE(o.autopilot);

  ASSERT_EQ(Parse({"--ticks", "0", "--keys", "k.txt", "--clock-start=4294967295", "--tick-ms", "7", "--dump", "full",
                   "--autopilot", "--ticks=12"},
                  &o, &error),
            ParseOutcome::kRun)
      << error;
  EXPECT_EQ(o.ticks, 12u) << "the last value counts";
  EXPECT_EQ(o.keys_path, "k.txt");
  EXPECT_EQ(o.clock_start, 4294967295u);
  EXPECT_EQ(o.tick_ms, 7u);
  EXPECT_EQ(o.dump, DumpMode::kFull);
  EXPECT_TRUE(o.autopilot);
  ASSERT_EQ(Parse({"--frames=--odd"}, &o, &error), ParseOutcome::kRun) << error;
  EXPECT_EQ(o.frames_dir, "--odd") << "a folder named like an option, given with =";
  EXPECT_EQ(Parse({"--ticks", "5", "--help"}, &o, &error), ParseOutcome::kHelp);
  EXPECT_EQ(Parse({"-h"}, &o, &error), ParseOutcome::kHelp);
  EXPECT_EQ(Parse({"--ticks", "5", "--version"}, &o, &error), ParseOutcome::kVersion);
}

TEST(SimOptions, RejectsBadOptionsWithAMessage) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--tick", "5"}, "unknown option '--tick' (see --help)"},
      {{"extra"}, "unexpected argument 'extra' (see --help)"},
      {{"--ticks"}, "--ticks needs a value"},
      {{"--ticks", "-5"}, "--ticks takes a whole number from 0 to 4294967295, not '-5'"},
      {{"--ticks", "4294967296"}, "--ticks takes a whole number from 0 to 4294967295, not '4294967296'"},
      {{"--ticks", "1e3"}, "--ticks takes a whole number from 0 to 4294967295, not '1e3'"},
      {{"--ticks="}, "--ticks takes a whole number from 0 to 4294967295, not ''"},
      {{"--tick-ms", " 30"}, "--tick-ms takes a whole number from 0 to 4294967295, not ' 30'"},
      {{"--clock-start", "0x10"}, "--clock-start takes a whole number from 0 to 4294967295, not '0x10'"},
      {{"--dump", "all"}, "--dump takes 'summary' or 'full', not 'all'"},
      {{"--keys", ""}, "--keys needs a file name"},
      {{"--frames", ""}, "--frames needs a folder"},
      {{"--every", "10"}, "--every needs --frames"},
      {{"--every", "1"}, "--every needs --frames"},
      {{"--frames", "out", "--every", "0"}, "--every takes a whole number from 1 to 4294967295, not '0'"},
      {{"--autopilot=1"}, "unknown option '--autopilot=1' (see --help)"},
      // A next word that is an option is a forgotten value, not a folder or file name.
      {{"--frames", "--autopilot"}, "--frames needs a value"},
      {{"--keys", "--ticks", "3"}, "--keys needs a value"},
  };
  for (const Case& c : cases) {
    SimOptions o;
    o.ticks = 77;
    std::string error;
    EXPECT_EQ(Parse(c.args, &o, &error), ParseOutcome::kError) << c.error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(o.ticks, 77u) << "nothing is half-applied";
  }
}
