#include "app/replay.h"

#include "crt/clock.h"
#include "input_file.h"
#include "state_summary.h"
#include "win32api.h"
#ifdef _WIN32
#include "app/code_page_args.h"
#endif

namespace {

CReplay* s_pActive = nullptr;

uint32_t ReplayClock() { return s_pActive->ReadClock(); }

// What the clock script reads in a tick without a clock line. The recorder writes a clock
// line for every tick that read the clock, so a replay that goes as recorded never reads
// these; they are pellux-sim's defaults all the same.
constexpr uint32_t kClockStart = 0;
constexpr uint32_t kTickMs = 30;

}  // namespace

CReplay::CReplay() : m_clock(&m_file, kClockStart, kTickMs) {}

CReplay::~CReplay() { Uninstall(); }

bool CReplay::Load(const std::string& path, std::string* error) {
  std::string text;
  if (!ReadInputFile(path, kMaxKeyFileBytes, KeyFileLimitText(), &text, error)) return false;
  return LoadText(text, path, error);
}

bool CReplay::LoadText(std::string_view text, const std::string& name, std::string* error) {
  KeyFile file;
  if (!ParseKeyFile(text, name, &file, error)) return false;
  if (text.empty()) {
    *error = name + ": empty: not a recording";  // there is no line to name
    return false;
  }
  if (!file.has_end) {
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    if (text.back() != '\n') ++lines;  // a last line without its line end
    // A recording holds a clock line for every tick it got through; a key file without
    // any was written by hand (or by a crash before the first tick), not cut short.
    *error = name + ":" + std::to_string(lines) +
             (file.clocks.empty()
                  ? ": not a recording: no clock line and no '# end TICK SUMMARY' line (pellux-sim --keys plays it)"
                  : ": the recording is cut short: its last line is not '# end TICK SUMMARY'");
    return false;
  }
  m_file = std::move(file);
  m_strName = name;
  m_clock = ClockScript(&m_file, kClockStart, kTickMs);
  m_bLoaded = true;
  return true;
}

void CReplay::Install() {
  s_pActive = this;
  crt_set_tick_source(&ReplayClock);
}

void CReplay::Uninstall() {
  if (s_pActive != this) return;
  crt_set_tick_source(nullptr);
  s_pActive = nullptr;
}

bool CReplay::BeginTick(CGame* game) {
  if (!m_bLoaded || Done()) return false;
  m_clock.BeginTick(m_nTick);
  PlayKeyEvents(m_file.events, m_nTick, &m_nNextKey, game);
  return true;
}

bool CReplay::EndTick(const CGame& game, std::string* problem) {
  std::string wrong;
  if (!m_clock.EndTick(&wrong)) {
    m_bStopped = true;
    *problem = m_strName + ":" + wrong;
    return false;
  }
  if (m_nTick++ != m_file.end.tick) return true;
  std::string summary;
  AppendStateSummary(&summary, m_file.end.tick, game);
  if (summary != m_file.end.summary) {
#ifdef _WIN32
    // The line names the file in the ANSI code page; the summary goes in the same one.
    summary = TextInCodePage(summary, GetACP());
#endif
    *problem = m_strName + ":" + std::to_string(m_file.end.line) + ": the state after tick " +
               std::to_string(m_file.end.tick) + " is not the one recorded: " + summary;
    return false;
  }
  return true;
}
