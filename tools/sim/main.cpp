// pellux-sim: runs the real game headless on a virtual clock and prints its state after
// every tick. See UsageText() for the command line and the key file.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "autopilot.h"
#include "clock_script.h"
#include "error_line.h"
#include "frame_writer.h"
#include "game/game.h"
#include "input_file.h"
#include "key_file.h"
#include "options.h"
#include "state_dump.h"
#include "state_summary.h"
#include "app/command_line.h"
#include "crt/clock.h"

#ifdef _WIN32
#include "app/code_page_args.h"
#endif

namespace {

ClockScript* g_clock = nullptr;
uint32_t ScriptedNow() { return g_clock->Read(); }

int Fail(const std::string& message) {
  PrintErrorLine("pellux-sim: " + message);
  return 2;
}

// The number of ticks in a run that ends with tick t; 2^32 for the last tick there is.
uint64_t TicksThrough(uint32_t t) { return static_cast<uint64_t>(t) + 1; }

// The latest tick that a key file's events and clock lines name (both are in tick order);
// 0 for a file with neither.
uint32_t LastTick(const KeyFile& keys) {
  uint32_t last = 0;
  if (!keys.events.empty()) last = keys.events.back().tick;
  if (!keys.clocks.empty()) last = std::max(last, keys.clocks.back().tick);
  return last;
}

// --help and --version: exit status 1, with one line, when the text cannot be written (a
// full disk, a closed output), as when a run's output cannot.
int PrintText(const char* text) {
  errno = 0;
  if (fputs(text, stdout) >= 0 && fflush(stdout) == 0) return 0;
  fprintf(stderr, "pellux-sim: standard output: cannot write: %s\n", strerror(errno != 0 ? errno : EIO));
  return 1;
}

// The output failed at a tick: one line naming it, exit status 1.
int OutputFailed(const StateDump& dump) {
  fprintf(stderr, "pellux-sim: standard output: cannot write: %s\n", strerror(dump.Error()));
  return 1;
}

int Run(int argc, char** argv) {
#ifdef _WIN32
  const std::string refusal = CommandLineRefusal();
  if (!refusal.empty()) return Fail(refusal);
#endif
  SimOptions options;
  std::string error;
  switch (ParseOptions(argc, argv, &options, &error)) {
    case ParseOutcome::kHelp: return PrintText(UsageText());
    case ParseOutcome::kVersion: return PrintText(ProgramVersion("pellux-sim").c_str());
    case ParseOutcome::kError: return Fail(error);
    case ParseOutcome::kRun: break;
  }

  KeyFile keys;
  if (!options.keys_path.empty()) {
    std::string text;
    if (!ReadInputFile(options.keys_path, kMaxKeyFileBytes, KeyFileLimitText(), &text, &error)) return Fail(error);
    if (!ParseKeyFile(text, options.keys_path, &keys, &error)) return Fail(error);
    // A recording cut off inside its last line: that line may read as one never written
    // (a clock reading with its last digits gone), and the run would not be the game.
    if (keys.cut_line != 0) {
      return Fail(options.keys_path + ":" + std::to_string(keys.cut_line) +
                  ": the line is cut short (no newline after it, in a recording): leave it out to play the rest");
    }
  }
  // A recording runs to its end unless told otherwise. One cut short by a crash has clock
  // lines but no end line: it runs through its last line and no further, since a tick past
  // it would read the virtual clock, hours behind the recorded one. Any other key file runs
  // at least through its last line, so that no event of it is dropped unsaid.
  uint64_t ticks = options.ticks;
  if (!options.ticks_given) {
    if (keys.has_end) {
      ticks = TicksThrough(keys.end.tick);
    } else if (!keys.clocks.empty()) {
      ticks = TicksThrough(LastTick(keys));
    } else {
      ticks = std::max(ticks, TicksThrough(LastTick(keys)));
    }
  }

  static char out_buffer[1 << 16];
  setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
  StateDump dump(stdout);
  if (!dump.Open(&error)) return Fail(error);

  ClockScript clock(&keys, options.clock_start, options.tick_ms);
  g_clock = &clock;
  clock.BeginTick(0);  // Setup reads no clock; were it to, it would read tick 0's clock
  crt_set_tick_source(&ScriptedNow);
  CGame game;
  game.Setup(400, 300);
  FrameWriter frames;
  if (!options.frames_dir.empty() && !frames.Open(options.frames_dir, &error)) return Fail(error);
  if (!dump.Write(-1, game, options.dump)) return OutputFailed(dump);

  Autopilot autopilot(options.tick_ms);
  std::vector<Autopilot::KeyAction> actions;
  int64_t first_hit = -1;
  bool not_as_recorded = false;  // the state after a recording's last tick is another
  size_t next_event = 0;
  for (uint64_t tick = 0; tick < ticks; ++tick) {
    const uint32_t t = static_cast<uint32_t>(tick);
    DWORD now = static_cast<DWORD>(options.clock_start + tick * options.tick_ms);
    clock.BeginTick(t);
    // Events are sorted by tick; none can be earlier than t here.
    PlayKeyEvents(keys.events, t, &next_event, &game);
    if (options.autopilot) {
      autopilot.Decide(game, now, &actions);
      PressKeys(game, actions);
    }
    int state_before = game.m_nState;
    game.Update();
    if (state_before == STATE_PLAYING && game.m_nState == STATE_GAMEOVER && first_hit < 0) first_hit = t;
    if (!clock.EndTick(&error)) {
      // The ticks before this one were played as recorded; their lines stand.
      crt_set_tick_source(nullptr);
      if (!dump.Finish()) return OutputFailed(dump);
      return Fail(options.keys_path + ":" + error);
    }
    // Each tick's writes are checked before the next tick runs: a full disk or a reader
    // gone ends the run here, not after the last tick.
    if (!dump.Write(t, game, options.dump)) return OutputFailed(dump);
    if (keys.has_end && t == keys.end.tick) {
      std::string summary;
      AppendStateSummary(&summary, t, game);
      not_as_recorded = summary != keys.end.summary;
    }
    if (!options.frames_dir.empty() && t % options.every == 0 && !frames.Write(t, game, &error)) {
      dump.Finish();
      PrintErrorLine("pellux-sim: " + error);
      return 1;
    }
  }
  bool written = dump.Finish();
  crt_set_tick_source(nullptr);
  if (options.autopilot) {
    if (first_hit >= 0) {
      fprintf(stderr, "pellux-sim: autopilot: hit at tick %lld, target %d\n", static_cast<long long>(first_hit),
              game.m_nTargetCount);
    } else {
      fprintf(stderr, "pellux-sim: autopilot: no hit in %llu ticks, target %d\n",
              static_cast<unsigned long long>(ticks), game.m_nTargetCount);
    }
  }
  if (!written) return OutputFailed(dump);
  if (not_as_recorded) {
    return Fail(options.keys_path + ":" + std::to_string(keys.end.line) + ": the state after tick " +
                std::to_string(keys.end.tick) + " is not the one recorded");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader who leaves (pellux-sim ... | head) is a failed write like any other: one line
  // and status 1, not a silent death by the signal.
  signal(SIGPIPE, SIG_IGN);
#endif
  // The inputs are bounded and their readers answer an allocation failure themselves;
  // this is the last word for memory running out anywhere else, instead of an abort.
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    fputs("pellux-sim: out of memory\n", stderr);
    return 1;
  }
}
