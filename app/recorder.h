// CRecorder: writes a recording of the game as it runs, a key file that pellux --replay
// and pellux-sim play back to the same state. Each tick it writes the key events the
// game received since the tick before ("T down KEY", "T up KEY"), then what the game's
// clock read during the tick ("T clock MS ..."); at the end "# end T SUMMARY".
//
// The game's lock serialises every call: the key events, the clock readings (the game
// reads its clock only under the lock) and the end of each tick.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "crt/clock.h"
#include "game/game.h"
#include "key_file.h"

class CRecorder {
 public:
  // base: the clock the game really reads; GetTickCount in the game. nLimit: the most
  // bytes the recording may hold, end line included; by default what pellux --replay and
  // pellux-sim read, so that every recording made can be played back.
  explicit CRecorder(crt_tick_source base, size_t nLimit = kMaxKeyFileBytes);
  ~CRecorder();
  CRecorder(const CRecorder&) = delete;
  CRecorder& operator=(const CRecorder&) = delete;

  // Creates "PATH.partial", where the recording grows; PATH itself appears only when the
  // recording is closed whole. Without a file the recording is kept in memory (Text()).
  bool Create(const std::string& path, std::string* error);

  // Puts the recorder between the game and its clock (crt_set_tick_source), and out.
  void Install();
  void Uninstall();

  // A key event handed to the game, before the next tick.
  void OnKey(bool bDown, UINT nChar);
  // One reading of the clock, logged for the tick under way (or the next one).
  uint32_t ReadClock();
  // The tick has run (Update and Render): writes its lines and keeps its summary.
  void EndTick(const CGame& game);

  // Writes the end line after the last tick, closes the file and renames it to PATH.
  // False, with *error saying why, when it could not be written whole (PATH.partial then
  // keeps what was written), or when no tick ran (no file is left). A session that
  // outgrew the limit is recorded up to its last tick within it: PATH then holds a whole
  // recording of the ticks up to there, and the result is false all the same.
  bool Close(std::string* error);

  // The recording so far, when there is no file.
  const std::string& Text() const { return m_strText; }
  uint32_t Ticks() const { return m_nTick; }

 private:
  void Emit(const std::string& text);
  // Bytes of the recording so far, in the file or in memory.
  uintmax_t Size() const;
  // The limit was reached: a tick was left out, and no later one is recorded.
  bool Full() const { return m_nTicksKept < m_nTick; }

  crt_tick_source m_base;
  std::FILE* m_file = nullptr;
  std::string m_strPath;
  std::string m_strText;             // the whole recording, when there is no file
  std::string m_strTick;             // the key lines of the tick under way
  std::string m_strSummary;          // the state after the last tick
  std::vector<uint32_t> m_readings;  // the clock's readings of the tick under way
  uint32_t m_nTick = 0;              // the tick under way
  uint32_t m_nTicksKept = 0;         // ticks recorded; fewer than m_nTick once the limit is reached
  size_t m_nLimit;                   // bytes the recording may hold
  uintmax_t m_nKept = 0;             // bytes of the file written whole, to the end of a tick
  int m_nWriteError = 0;             // errno of the first failed write, 0 if none
};
