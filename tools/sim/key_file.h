// The key file of pellux-sim: one key event a line, "T down KEY" or "T up KEY".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32api.h"

struct KeyEvent {
  uint32_t tick = 0;  // applied before the Update of this tick
  bool down = false;
  UINT vk = 0;        // virtual-key code
  int line = 0;       // where it stood in the file
};

// Parses a whole key file. On success *out holds the events ordered by tick, events of
// one tick in file order. On failure *error reads "NAME:LINE: what is wrong" and *out is
// left untouched.
bool ParseKeyFile(std::string_view text, const std::string& name, std::vector<KeyEvent>* out,
                  std::string* error);

// A whole number from 0 to UINT32_MAX, digits only: no sign, no blanks, no hex.
bool ParseWholeNumber(std::string_view text, uint32_t* value);

// "RETURN", "LEFT", ... or a code in hex such as "0x41"; false if it is neither.
bool ParseKeyName(std::string_view word, UINT* vk);

// A piece of outside input made safe for a message: quoted, non-printable bytes as \xNN,
// and cut short when long.
std::string QuoteForMessage(std::string_view text);
