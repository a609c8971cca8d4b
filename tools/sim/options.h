// The command line of pellux-sim.
#pragma once

#include <cstdint>
#include <string>

enum class DumpMode { kSummary, kFull };

struct SimOptions {
  uint32_t ticks = 1000;
  bool ticks_given = false;  // else a recording's end line sets the run's length
  std::string keys_path;     // empty: no key file
  uint32_t clock_start = 0;
  uint32_t tick_ms = 30;
  DumpMode dump = DumpMode::kSummary;
  bool autopilot = false;
  std::string frames_dir;  // empty: no frames written
  uint32_t every = 1;      // with frames_dir: a frame every this many ticks
};

enum class ParseOutcome { kRun, kHelp, kVersion, kError };

// Reads argv[1..argc-1]. kError leaves the message (without the "pellux-sim: " prefix)
// in *error.
ParseOutcome ParseOptions(int argc, const char* const* argv, SimOptions* options, std::string* error);

// The text of --help.
const char* UsageText();
