// Plays a key file's clock lines back to the game's clock: during a tick with a clock
// line the clock gives that line's readings in order; during any other tick it reads
// clock-start + tick * tick-ms (mod 2^32), as for a key file without clock lines.
#pragma once

#include <cstdint>
#include <string>

#include "key_file.h"

class ClockScript {
 public:
  // file must stay alive, its clock lines in increasing tick order (as ParseKeyFile
  // leaves them).
  // Every tick that reads the clock must have a clock line through the end of a recording
  // (a file with clock lines and an end line), and after the last clock line of one cut
  // short (clock lines, no end line) through its last key line.
  ClockScript(const KeyFile* file, uint32_t clock_start, uint32_t tick_ms);

  // From tick first to tick last, a tick that reads the clock must have a clock line; one
  // without is a problem named at the next clock line, or at line when none follows.
  void RequireLines(uint32_t first, uint32_t last, int line);

  // Starts tick t; ticks come in increasing order.
  void BeginTick(uint32_t t);
  // The clock's next reading in the current tick.
  uint32_t Read();
  // Ends the tick. A tick with a clock line must read the clock exactly as many times
  // as the line holds readings, and one that must have a line must not read it without:
  // anything else means the run is not the one recorded, and the result is false with
  // *problem reading "LINE: what is wrong".
  bool EndTick(std::string* problem);

 private:
  const KeyFile* m_file;
  uint32_t m_clockStart;
  uint32_t m_tickMs;
  uint32_t m_tick = 0;
  size_t m_next = 0;                  // the first line not yet reached
  const ClockLine* m_line = nullptr;  // the current tick's line, if it has one
  uint64_t m_reads = 0;               // readings made in the current tick
  uint32_t m_requireFirst = 1;        // the ticks that must have a line to read the clock;
  uint32_t m_requireLast = 0;         // none while first > last
  int m_requireLine = 0;
};
