// pellux-sim's key-file parser on arbitrary bytes. Either it gives events sorted by tick
// with their lines in the file, or a "NAME:LINE: ..." message (or "NAME: too large (...)"
// for text past the size bound or memory running out) and the events untouched.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "key_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const KeyEvent sentinel{7, true, 0x25, -1};
  std::vector<KeyEvent> events{sentinel};
  std::string error;
  if (!ParseKeyFile(text, "keys.txt", &events, &error)) {
    if (events.size() != 1 || events[0].line != -1) abort();  // half written on failure
    if (error.rfind("keys.txt:", 0) != 0) abort();
    if (error.rfind("keys.txt: too large (", 0) == 0) return 0;
    size_t digits = error.find_first_not_of("0123456789", 9);
    if (digits == 9 || digits == std::string::npos || error.compare(digits, 2, ": ") != 0) abort();
    for (unsigned char c : error) {
      if (c < 0x20 || c >= 0x7F) abort();  // outside bytes are quoted, never echoed raw
    }
    return 0;
  }
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  for (size_t i = 0; i < events.size(); ++i) {
    const KeyEvent& e = events[i];
    if (e.vk < 0x01 || e.vk > 0xFE || e.line < 1 || static_cast<size_t>(e.line) > lines) abort();
    if (i > 0) {
      const KeyEvent& p = events[i - 1];
      if (p.tick > e.tick || (p.tick == e.tick && p.line >= e.line)) abort();  // order kept
    }
  }
  return 0;
}
