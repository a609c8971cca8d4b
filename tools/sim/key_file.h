// The key file of pellux-sim: one key event a line, "T down KEY" or "T up KEY"; the
// clock's readings of a tick, "T clock MS [MS ...]"; and, closing a recording made by
// pellux --record, the comment "# end T SUMMARY".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32api.h"

class CGame;

struct KeyEvent {
  uint32_t tick = 0;  // applied before the Update of this tick
  bool down = false;
  UINT vk = 0;   // virtual-key code
  int line = 0;  // where it stood in the file
};

// The bounds on a key file, so that no input makes pellux-sim grow without end: the whole
// file (an hour of play with a clock line every tick takes about 6 MB), and one line
// without its line end (which also bounds the words of a line). A file within them has
// at most kMaxKeyFileBytes + 1 lines, so a line number always fits KeyEvent::line.
constexpr size_t kMaxKeyFileBytes = size_t{64} << 20;
constexpr size_t kMaxKeyLineBytes = 4096;

// What the game's clock read during one tick, in the order the game read it: the readings
// KeyFile::readings[first, first + count). Held apart, all in one vector, so that a file of
// short clock lines costs no more memory than one of key lines.
struct ClockLine {
  uint32_t tick = 0;
  uint32_t first = 0;
  uint32_t count = 0;  // never 0
  int line = 0;
};

// The last line of a recording: the number of its last tick and pellux-sim's summary line
// of the state after it ("t=TICK state=...").
struct EndLine {
  uint32_t tick = 0;
  std::string summary;
  int line = 0;
};

struct KeyFile {
  std::vector<KeyEvent> events;    // ordered by tick, events of one tick in file order
  std::vector<ClockLine> clocks;   // in increasing tick order, at most one a tick
  std::vector<uint32_t> readings;  // the clock lines' readings, in file order
  bool has_end = false;            // a recording's end line was read
  EndLine end;
  // The last line of a recording without its end line, when no newline follows it: cut
  // off as it was written, so it may read as a line that was never written. 0: none.
  int cut_line = 0;
};

// Parses a whole key file. On failure *error reads "NAME:LINE: what is wrong", or
// "NAME: too large (limit ...)" for text over kMaxKeyFileBytes or when memory runs out,
// and *out is left untouched.
bool ParseKeyFile(std::string_view text, const std::string& name, KeyFile* out, std::string* error);
// The same for callers that want only the key events.
bool ParseKeyFile(std::string_view text, const std::string& name, std::vector<KeyEvent>* out, std::string* error);

// Hands the game the key events of tick t as a player's presses and releases, in file
// order, from events[*next] on; *next is left at the first event of a later tick. Every
// program that plays a key file (pellux-sim, pellux --replay) plays it through this, so
// that they hand the game the same calls.
void PlayKeyEvents(const std::vector<KeyEvent>& events, uint32_t t, size_t* next, CGame* game);

// A whole number from 0 to UINT32_MAX, digits only: no sign, no blanks, no hex.
bool ParseWholeNumber(std::string_view text, uint32_t* value);

// "RETURN", "LEFT", ... or a code in hex such as "0x41"; false if it is neither.
bool ParseKeyName(std::string_view word, UINT* vk);

// The word a key file uses for a virtual-key code from 0x01 to 0xFE: its name when it has
// one ("RETURN", "LEFT", ...), else the code in hex ("0x41").
std::string KeyWord(UINT vk);

// A piece of outside input made safe for a message: quoted, non-printable bytes as \xNN,
// and cut short when long.
std::string QuoteForMessage(std::string_view text);

// kMaxKeyFileBytes as messages give it: "64 MiB".
std::string KeyFileLimitText();
