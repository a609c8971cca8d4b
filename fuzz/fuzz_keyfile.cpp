// pellux-sim's key-file parser on arbitrary bytes. Either it gives events sorted by tick
// and clock lines in increasing tick order, all with their lines in the file, or a
// "NAME:LINE: ..." message (or "NAME: too large (...)" for text past the size bound or
// memory running out) and the output untouched.
//
// The same bytes go to the game's other reader of key files, the check of a recording
// for --replay: it takes what the parser takes that ends with a recording's end line, and
// refuses the rest with "NAME:LINE: ..." or "NAME: ...".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"
#include "key_file.h"

namespace {

void CheckReplay(std::string_view text, bool parsed, bool has_end) {
  CReplay replay;
  std::string error;
  const bool loaded = replay.LoadText(text, "keys.txt", &error);
  if (loaded != (parsed && has_end)) abort();  // a recording exactly when it ends as one
  if (loaded) {
    if (!error.empty() || replay.Done() || replay.Ticks() != 0) abort();
    return;
  }
  if (error.rfind("keys.txt:", 0) != 0) abort();
  for (unsigned char c : error) {
    if (c < 0x20 || c >= 0x7F) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const KeyEvent sentinel{7, true, 0x25, -1};
  KeyFile file;
  file.events = {sentinel};
  std::string error;
  const bool parsed = ParseKeyFile(text, "keys.txt", &file, &error);
  CheckReplay(text, parsed, parsed && file.has_end);
  if (!parsed) {
    if (file.events.size() != 1 || file.events[0].line != -1) abort();  // half written on failure
    if (!file.clocks.empty() || !file.readings.empty() || file.has_end) abort();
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
  auto in_file = [&](int line) { return line >= 1 && static_cast<size_t>(line) <= lines; };
  for (size_t i = 0; i < file.events.size(); ++i) {
    const KeyEvent& e = file.events[i];
    if (e.vk < 0x01 || e.vk > 0xFE || !in_file(e.line)) abort();
    if (file.has_end && e.tick > file.end.tick) abort();
    if (i > 0) {
      const KeyEvent& p = file.events[i - 1];
      if (p.tick > e.tick || (p.tick == e.tick && p.line >= e.line)) abort();  // order kept
    }
  }
  for (size_t i = 0; i < file.clocks.size(); ++i) {
    const ClockLine& c = file.clocks[i];
    if (c.count == 0 || c.first + static_cast<uint64_t>(c.count) > file.readings.size() || !in_file(c.line)) abort();
    if (i > 0 && file.clocks[i - 1].first + file.clocks[i - 1].count != c.first) abort();  // in file order
    if (file.has_end && (c.tick > file.end.tick || c.line > file.end.line)) abort();
    if (i > 0 && file.clocks[i - 1].tick >= c.tick) abort();  // increasing, one a tick
  }
  if (!file.clocks.empty() && file.clocks.back().first + file.clocks.back().count != file.readings.size()) abort();
  if (file.has_end) {
    if (!in_file(file.end.line) || file.end.summary.rfind("t=" + std::to_string(file.end.tick) + " ", 0) != 0) abort();
  }
  return 0;
}
