// CReplay: plays a recording (pellux --record) back into the game: before each tick the
// keys recorded for it, during the tick the clock's recorded readings, and after the
// last tick nothing more. The game's lock serialises every call, as for the recorder.
#pragma once

#include <string>
#include <string_view>

#include "clock_script.h"
#include "game/game.h"
#include "key_file.h"

class CReplay {
 public:
  CReplay();
  ~CReplay();
  CReplay(const CReplay&) = delete;
  CReplay& operator=(const CReplay&) = delete;

  // Reads and checks a whole recording. A key file without the end line of a recording
  // is refused: as cut short when it has clock lines, else as no recording at all. On
  // failure *error reads "NAME[:LINE]: what is wrong".
  bool Load(const std::string& path, std::string* error);
  bool LoadText(std::string_view text, const std::string& name, std::string* error);

  // Puts the recorded clock between the game and its clock, and out.
  void Install();
  void Uninstall();

  // Before a tick's Update: hands the game the tick's keys and returns true, or returns
  // false once the recording is over (or has gone astray), when no Update may run.
  bool BeginTick(CGame* game);
  // After the tick's Update and Render. False when the tick read the clock other than as
  // recorded, or when the state after the last tick is not the recorded one: *problem
  // then says so, and the replay stops there.
  bool EndTick(const CGame& game, std::string* problem);

  bool Done() const { return m_bStopped || (m_bLoaded && m_nTick > m_file.end.tick); }
  uint32_t Ticks() const { return m_nTick; }  // ticks played so far
  uint32_t ReadClock() { return m_clock.Read(); }

 private:
  KeyFile m_file;
  std::string m_strName;
  ClockScript m_clock;
  bool m_bLoaded = false;
  bool m_bStopped = false;
  uint32_t m_nTick = 0;   // the next tick to play
  size_t m_nNextKey = 0;  // the first key event not yet played
};
