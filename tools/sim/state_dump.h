// Prints the game's state after a tick, one summary line and, in full mode, one line per
// bullet and per star. Output is gathered in a large buffer and written in big pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "afx/cstring.h"
#include "game/game.h"
#include "options.h"
#include "state_summary.h"

class StateDump {
 public:
  explicit StateDump(FILE* out);
  StateDump(const StateDump&) = delete;
  StateDump& operator=(const StateDump&) = delete;

  // Checks that the texts can be converted to UTF-8; false with a message if not.
  bool Open(std::string* error);

  // tick -1 is the state after Setup. false once a write to the output has failed, so
  // that the run stops at the tick of its first failed write.
  bool Write(int64_t tick, const CGame& game, DumpMode mode);

  // Writes what is buffered; false if the output failed at any point.
  bool Finish();

  // The errno of the first failed write.
  int Error() const { return m_errno; }

 private:
  void Append(const char* text, size_t length);
  void AppendDouble(double v);
  void Flush();
  void Failed();  // keeps the errno of the first failed write

  FILE* m_out;
  std::string m_buffer;
  bool m_failed = false;
  int m_errno = 0;
};
