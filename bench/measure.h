// The measurements pellux-bench makes outside Google Benchmark, each a mode of its own
// command line: the periodic timers against the ideal schedule, and presenting a frame
// to a real window. Each prints a small table and, given a path, writes its results as
// JSON for the bench table.
#pragma once

#include <string>

struct MeasureOptions {
  double seconds = 10.0;  // --seconds: length of each timer run
  int presents = 600;     // --presents: presents timed per path
  std::string json;       // --json FILE
};

// Both exit codes: 0 on success, 1 (with a message on stderr) when it could not measure.
int MeasureTimers(const MeasureOptions& options);
int MeasurePresent(const MeasureOptions& options);

// Writes the frames of the frame benchmarks into dir as BMP files.
int DumpFrames(const std::string& dir);
