#include "clock_script.h"

#include <algorithm>

ClockScript::ClockScript(const KeyFile* file, uint32_t clock_start, uint32_t tick_ms)
    : m_file(file), m_clockStart(clock_start), m_tickMs(tick_ms) {
  // The recorder writes a clock line for every tick that reads the clock. A file without
  // any was written by hand (an end line after key lines alone pins its state): its ticks
  // all read the virtual clock.
  const std::vector<ClockLine>& lines = file->clocks;
  if (lines.empty()) return;
  // In a whole recording a tick up to its end that reads the clock without a line is not
  // the tick recorded.
  if (file->has_end) {
    RequireLines(0, file->end.tick, file->end.line);
    return;
  }
  // One cut short ends in whole ticks only when it was cut as the game wrote it; one cut
  // at some other line end (copied while the game wrote it, a crash of the machine) may
  // hold a last tick's keys without its clock line, whose reading would be the virtual
  // clock's, hours behind the recorded one. The ticks after its last clock line must not
  // read the clock, then. (Nothing follows a last clock line at the last tick there is.)
  uint32_t last = lines.back().tick;
  int last_line = lines.back().line;
  for (const KeyEvent& e : file->events) {
    last = std::max(last, e.tick);
    last_line = std::max(last_line, e.line);
  }
  if (last > lines.back().tick) RequireLines(lines.back().tick + 1, last, last_line);
}

void ClockScript::RequireLines(uint32_t first, uint32_t last, int line) {
  m_requireFirst = first;
  m_requireLast = last;
  m_requireLine = line;
}

void ClockScript::BeginTick(uint32_t t) {
  const std::vector<ClockLine>& lines = m_file->clocks;
  m_tick = t;
  m_reads = 0;
  m_line = nullptr;
  while (m_next < lines.size() && lines[m_next].tick < t) ++m_next;
  if (m_next < lines.size() && lines[m_next].tick == t) m_line = &lines[m_next];
}

uint32_t ClockScript::Read() {
  uint64_t n = m_reads++;
  if (m_line == nullptr) return static_cast<uint32_t>(m_clockStart + static_cast<uint64_t>(m_tick) * m_tickMs);
  // One reading too many gets the last one again; EndTick reports it.
  if (n >= m_line->count) n = m_line->count - 1;
  return m_file->readings[m_line->first + n];
}

bool ClockScript::EndTick(std::string* problem) {
  if (m_line == nullptr) {
    if (m_reads == 0 || m_tick < m_requireFirst || m_tick > m_requireLast) return true;
    // BeginTick left m_next at the first clock line of a later tick, if there is one.
    const std::vector<ClockLine>& lines = m_file->clocks;
    const int line = m_next < lines.size() ? lines[m_next].line : m_requireLine;
    *problem = std::to_string(line) + ": tick " + std::to_string(m_tick) + " read the clock " +
               std::to_string(m_reads) + (m_reads == 1 ? " time" : " times") +
               " but the recording holds no clock line for it: the run is not the one recorded";
    return false;
  }
  if (m_reads == m_line->count) return true;
  uint32_t held = m_line->count;
  *problem = std::to_string(m_line->line) + ": tick " + std::to_string(m_tick) + " read the clock " +
             std::to_string(m_reads) + (m_reads == 1 ? " time" : " times") + " but its clock line holds " +
             std::to_string(held) + (held == 1 ? " reading" : " readings") + ": the run is not the one recorded";
  return false;
}
