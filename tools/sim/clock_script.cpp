#include "clock_script.h"

ClockScript::ClockScript(const std::vector<ClockLine>* lines, uint32_t clock_start, uint32_t tick_ms)
    : m_lines(lines), m_clockStart(clock_start), m_tickMs(tick_ms) {}

void ClockScript::BeginTick(uint32_t t) {
  m_tick = t;
  m_reads = 0;
  m_line = nullptr;
  while (m_next < m_lines->size() && (*m_lines)[m_next].tick < t) ++m_next;
  if (m_next < m_lines->size() && (*m_lines)[m_next].tick == t) m_line = &(*m_lines)[m_next];
}

uint32_t ClockScript::Read() {
  uint64_t n = m_reads++;
  if (m_line == nullptr) return static_cast<uint32_t>(m_clockStart + static_cast<uint64_t>(m_tick) * m_tickMs);
  // One reading too many gets the last one again; EndTick reports it.
  const std::vector<uint32_t>& r = m_line->readings;
  return n < r.size() ? r[n] : r.back();
}

bool ClockScript::EndTick(std::string* problem) {
  if (m_line == nullptr || m_reads == m_line->readings.size()) return true;
  size_t held = m_line->readings.size();
  *problem = std::to_string(m_line->line) + ": tick " + std::to_string(m_tick) + " read the clock " +
             std::to_string(m_reads) + (m_reads == 1 ? " time" : " times") + " but its clock line holds " +
             std::to_string(held) + (held == 1 ? " reading" : " readings") + ": the run is not the one recorded";
  return false;
}
