// pellux-sim run as a program: its output, its exit codes and its messages.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "shell_quote.h"

namespace {

struct SimResult {
  int exit_code;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs pellux-sim with args; shell, when given, runs first in the same shell (a limit
// set for it with ulimit).
SimResult RunSim(const std::vector<std::string>& args, const std::string& shell = "") {
  std::string out = ScratchDir() + "/out.txt", err = ScratchDir() + "/err.txt";
  std::string command = (shell.empty() ? "" : shell + "; exec ") + ShellQuote(PELLUX_SIM_PATH);
  for (const std::string& a : args) {
    command += ' ';
    command += ShellQuote(a);
  }
  command += " >" + ShellQuote(out) + " 2>" + ShellQuote(err);
  int status = std::system(command.c_str());
  SimResult run;
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = Slurp(out);
  run.err = Slurp(err);
  return run;
}

std::string WriteFile(const std::string& name, const std::string& text) {
  std::string path = ScratchDir() + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(SimRun, DefaultRunStartsWithTheDealtWorld) {
  SimResult run = RunSim({});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[0],
            "t=-1 state=0 target=50 bullets=50 homing=0 ship=200,150 v=0,0 frame=2 time=\"\" count=\"\" msg=\"\"");
  EXPECT_EQ(lines[1],
            "t=0 state=0 target=50 bullets=50 homing=0 ship=200,150 v=0,0 frame=2 time=\"\" count=\"\" "
            "msg=\"\xEC\xA4\x80 \xEB\xB9\x84\"");  // 준 비
  EXPECT_EQ(lines[1000].rfind("t=999 state=0 ", 0), 0u);
}

TEST(SimRun, KeysPlayTheGameAndTheClockWraps) {
  std::string keys = WriteFile("play.keys", "2 down RIGHT\n0 down RETURN\n");
  SimResult run = RunSim({"--ticks", "3", "--keys", keys, "--clock-start", "4294967290", "--dump", "full"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 4u * 151u) << "each tick: a summary, 50 bullets, 100 stars";
  EXPECT_EQ(lines[1], "b 41 300 1.9885908557282381 -1.8115204686986104 0");
  EXPECT_EQ(lines[151].rfind("t=0 state=1 target=50 bullets=50 homing=0 ship=200,150 v=0,0 frame=12 "
                             "time=\"0.00\xEC\xB4\x88\" count=\"\xEC\xB4\x9D\xEC\x95\x8C:50\" msg=\"\"",
                             0),
            0u)
      << lines[151];
  EXPECT_NE(lines[302].find("time=\"0.03"), std::string::npos) << "30 ms on, across the wrap: " << lines[302];
  EXPECT_NE(lines[453].find("ship=202.69999999999999,150 v=0.60000000000000009,0 frame=14 time=\"0.06"),
            std::string::npos)
      << lines[453];
  EXPECT_EQ(lines[453 + 51].substr(0, 2), "s ");
  EXPECT_EQ(lines[453 + 51].size() - lines[453 + 51].rfind(" 0x"), 9u) << "colour as 0x%06X";
}

TEST(SimRun, SameInputSameBytes) {
  std::string keys = WriteFile("same.keys", "0 down RETURN\n3 down UP\n40 up UP\n41 down LEFT\n");
  std::vector<std::string> args = {"--ticks", "300", "--keys", keys, "--dump", "full"};
  SimResult a = RunSim(args);
  SimResult b = RunSim(args);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  EXPECT_GT(a.out.size(), 300u * 151u * 10u);
  EXPECT_TRUE(a.out == b.out);
  SimResult c = RunSim({"--ticks", "150", "--autopilot"});
  SimResult d = RunSim({"--ticks", "150", "--autopilot"});
  ASSERT_EQ(c.exit_code, 0) << c.err;
  EXPECT_TRUE(c.out == d.out);
  EXPECT_NE(c.out.find("t=0 state=1 "), std::string::npos) << "the autopilot starts the game";
}

TEST(SimRun, BadInputIsRefusedBeforeAnythingRuns) {
  std::string bad_keys = WriteFile("bad.keys", "0 down RETURN\n# fine so far\n7 down LEFTT\n");
  std::string unordered_clock = WriteFile("unordered.keys", "4 clock 10\n1 clock 20\n");
  // a recording cut off inside its last line, the clock reading 35 cut to 3
  std::string torn = WriteFile("torn.keys", "0 down RETURN\n0 clock 5 5 5\n1 clock 35 3");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--keys", bad_keys},
       "pellux-sim: " + bad_keys +
           ":3: unknown key 'LEFTT' (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code "
           "from 0x01 to 0xFE)\n"},
      {{"--keys", ScratchDir() + "/no-such.keys"},
       "pellux-sim: " + ScratchDir() + "/no-such.keys: cannot open: No such file or directory\n"},
      {{"--keys", ScratchDir()}, "pellux-sim: " + ScratchDir() + ": cannot read: Is a directory\n"},
      // A name's line end and terminal escape are shown, not acted on: the message stays one line.
      {{"--keys", ScratchDir() + "/two\nlines\x1b[2J.keys"},
       "pellux-sim: " + ScratchDir() + "/two\\x0Alines\\x1B[2J.keys: cannot open: No such file or directory\n"},
      {{"--ticks", "-1"}, "pellux-sim: --ticks takes a whole number from 0 to 4294967295, not '-1'\n"},
      {{"--ticks", "18446744073709551616"},
       "pellux-sim: --ticks takes a whole number from 0 to 4294967295, not '18446744073709551616'\n"},
      {{"--dump"}, "pellux-sim: --dump needs a value\n"},
      {{"--bogus"}, "pellux-sim: unknown option '--bogus' (see --help)\n"},
      {{"--keys", unordered_clock},
       "pellux-sim: " + unordered_clock +
           ":2: clock line for tick 1 after the one for tick 4 (line 1): clock lines go in increasing tick order\n"},
      {{"--keys", torn},
       "pellux-sim: " + torn +
           ":3: the line is cut short (no newline after it, in a recording): leave it out to play the rest\n"},
      {{"--frames", bad_keys}, "pellux-sim: " + bad_keys + ": not a folder\n"},
      {{"--frames", bad_keys + "/sub"}, "pellux-sim: " + bad_keys + "/sub: cannot create: Not a directory\n"},
  };
  for (const Case& c : cases) {
    SimResult run = RunSim(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.err;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << "nothing runs";
  }
}

TEST(SimRun, ClockLinesDriveTheClockAndARecordingRunsToItsEnd) {
  // Enter reads the clock once, every tick of play twice: tick 0 three times.
  const std::string played =
      "0 down RETURN\n"
      "0 clock 4294967000 4294967000 4294967000\n"
      "2 clock 4294967295 1704\n";
  SimResult run = RunSim({"--keys", WriteFile("clock.keys", played), "--ticks", "4"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[3].find("time=\"0.29\xEC\xB4\x88\" count=\"\xEC\xB4\x9D\xEC\x95\x8C:50\""), std::string::npos)
      << "295 ms from the first reading: " << lines[3];
  EXPECT_EQ(lines[3].rfind("t=2 state=1 target=51 bullets=51 homing=1 ", 0), 0u)
      << "the growth read 2000 ms on, across the wrap: " << lines[3];

  // As a recording, which holds a clock line for every tick that reads the clock (ticks 1
  // and 3 read the virtual clock above): its end line sets the run's length and its state
  // is checked.
  const std::string recorded =
      "0 down RETURN\n"
      "0 clock 4294967000 4294967000 4294967000\n"
      "1 clock 30 30\n"
      "2 clock 4294967295 1704\n"
      "3 clock 90 90\n";
  std::string recording = WriteFile("recording.keys", recorded + "# end 3 " + lines[4] + "\n");
  SimResult replayed = RunSim({"--keys", recording});
  EXPECT_EQ(replayed.exit_code, 0) << replayed.err;
  EXPECT_EQ(replayed.out, run.out) << "the end line's tick sets the run's length";
  EXPECT_EQ(Lines(RunSim({"--keys", recording, "--ticks", "2"}).out).size(), 3u) << "--ticks still rules";
  std::string other = WriteFile("other.keys", recorded + "# end 3 " + lines[3].replace(2, 1, "3") + "\n");
  SimResult differs = RunSim({"--keys", other});
  EXPECT_EQ(differs.exit_code, 2);
  EXPECT_EQ(differs.err, "pellux-sim: " + other + ":6: the state after tick 3 is not the one recorded\n");
  EXPECT_EQ(differs.out, run.out) << "the run's lines stand";
  // A clock line taken out of it: the tick that reads the clock without it is not the one
  // recorded (its virtual clock would read 30 ms, hours before tick 0's reading).
  std::string lost = WriteFile("lost.keys", played + "# end 3 " + lines[4] + "\n");
  SimResult astray = RunSim({"--keys", lost});
  EXPECT_EQ(astray.exit_code, 2);
  EXPECT_EQ(astray.err, "pellux-sim: " + lost +
                            ":3: tick 1 read the clock 2 times but the recording holds no clock line for it: the run "
                            "is not the one recorded\n");
  EXPECT_EQ(Lines(astray.out).size(), 2u) << "the state after Setup and after tick 0";

  // A tick that reads the clock more often than recorded: the ticks before it stand.
  std::string short_line = WriteFile("short.keys", "0 down RETURN\n0 clock 5 5 5\n1 clock 40\n");
  SimResult diverged = RunSim({"--keys", short_line, "--ticks", "5"});
  EXPECT_EQ(diverged.exit_code, 2);
  EXPECT_EQ(diverged.err, "pellux-sim: " + short_line +
                              ":3: tick 1 read the clock 2 times but its clock line holds 1 reading: the run is not "
                              "the one recorded\n");
  EXPECT_EQ(Lines(diverged.out).size(), 2u) << "the state after Setup and after tick 0";
}

TEST(SimRun, AKeyFileWithoutAnEndLineRunsThroughItsLastLine) {
  // A key file without an end line runs at least through its last line, so none of its
  // events is dropped. One with clock lines is a recording cut short by a crash: it stops
  // there, as a tick after it would read a clock hours behind the recorded one (and deal
  // millions of bullets for the time it seems to jump).
  struct Case {
    const char* keys;
    std::vector<std::string> more_args;
    size_t lines;  // the state after Setup and after each tick
  } cases[] = {
      {"0 down RETURN\n1500 down LEFT\n1501 up LEFT\n", {}, 1503},
      {"0 down RETURN\n", {}, 1001},  // a short file keeps the default length
      {"0 down RETURN\n1500 down LEFT\n", {"--ticks", "3"}, 4},
      {"0 down RETURN\n0 clock 37500000 37500000 37500000\n1 clock 37500030 37500030\n", {}, 3},
      {"0 down RETURN\n0 clock 37500000 37500000 37500000\n", {"--ticks", "3"}, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--keys", WriteFile("partial.keys", c.keys)};
    args.insert(args.end(), c.more_args.begin(), c.more_args.end());
    SimResult run = RunSim(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), c.lines) << c.keys;
    EXPECT_EQ(lines.back().rfind("t=" + std::to_string(c.lines - 2) + " ", 0), 0u) << lines.back();
  }
}

TEST(SimRun, ARecordingCutInsideATickStopsAtTheTickThatLostItsClockLine) {
  // Cut at a line end between a tick's keys and its clock line (copied while the game wrote
  // it): tick 2 would read the virtual clock, hours behind the recorded one, and deal
  // millions of bullets. The ticks before it stand.
  std::string cut = WriteFile(
      "cut.keys", "0 down RETURN\n0 clock 37500000 37500000 37500000\n1 clock 37500030 37500030\n3 down LEFT\n");
  SimResult run = RunSim({"--keys", cut});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "pellux-sim: " + cut +
                         ":4: tick 2 read the clock 2 times but the recording holds no clock line for it: the run is "
                         "not the one recorded\n");
  EXPECT_EQ(Lines(run.out).size(), 3u) << "the state after Setup and after ticks 0 and 1";
}

TEST(SimRun, FramesAreWrittenWholeEveryKTicks) {
  std::string dir = ScratchDir() + "/frames";
  SimResult run = RunSim({"--ticks", "5", "--every", "2", "--frames", dir});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  for (int t = 0; t < 5; ++t) {
    std::string name = dir + "/frame-00000" + std::to_string(t) + ".png";
    std::string png = Slurp(name);
    if (t % 2 == 0) {
      ASSERT_GT(png.size(), 100u) << name;
      EXPECT_EQ(png.substr(1, 3), "PNG");
    } else {
      EXPECT_TRUE(png.empty()) << name << " should not exist";
    }
    EXPECT_TRUE(Slurp(name + ".partial").empty());
  }
  EXPECT_EQ(Lines(run.out).size(), 6u) << "the state dump goes on as without frames";

  // A frame that cannot be written whole, as on a full disk (a limit of 1 or 2 KB a file, the
  // signal of going past it ignored so that the write fails instead): one line, exit
  // status 1, and nothing left in the folder, neither the frame nor its temporary file.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  SimResult full = RunSim({"--ticks", "1", "--frames", dir}, "ulimit -f 2; trap '' XFSZ");
  EXPECT_EQ(full.exit_code, 1);
  EXPECT_EQ(full.err, "pellux-sim: " + dir + "/frame-000000.png.partial: cannot write: File too large\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a frame or its .partial was left";
  std::filesystem::remove_all(dir);
}

TEST(SimRun, HelpAndEmptyRuns) {
  SimResult help = RunSim({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--autopilot"), std::string::npos);
  EXPECT_NE(help.out.find("'T down KEY'"), std::string::npos);
  SimResult version = RunSim({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out.rfind("pellux-sim 1.0.0", 0), 0u) << version.out;
  EXPECT_EQ(Lines(version.out).size(), 1u) << version.out;
  SimResult none = RunSim({"--ticks", "0"});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(Lines(none.out).size(), 1u) << "only the state after Setup";
}
