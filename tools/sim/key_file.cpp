#include "key_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "game/game.h"

namespace {

struct NamedKey {
  const char* name;
  UINT vk;
};
constexpr NamedKey kNamedKeys[] = {
    {"RETURN", VK_RETURN}, {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT}, {"UP", VK_UP},
    {"DOWN", VK_DOWN},     {"ESCAPE", VK_ESCAPE}, {"SPACE", VK_SPACE},
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr const char* kNotWhole = " is not a whole number from 0 to 4294967295";

// "TICK clock MS [MS ...]"; words[1] is "clock".
std::string ParseClockLine(const std::vector<std::string_view>& words, int number, KeyFile* file) {
  ClockLine clock;
  clock.line = number;
  if (!ParseWholeNumber(words[0], &clock.tick)) return "tick " + QuoteForMessage(words[0]) + kNotWhole;
  if (words.size() < 3) return "expected 'TICK clock MS [MS ...]', got no reading";
  for (size_t i = 2; i < words.size(); ++i) {
    uint32_t ms = 0;
    if (!ParseWholeNumber(words[i], &ms)) return "clock reading " + QuoteForMessage(words[i]) + kNotWhole;
  }
  if (!file->clocks.empty()) {
    const ClockLine& last = file->clocks.back();
    if (clock.tick == last.tick) {
      return "a second clock line for tick " + std::to_string(clock.tick) + " (the first is line " +
             std::to_string(last.line) + ")";
    }
    if (clock.tick < last.tick) {
      return "clock line for tick " + std::to_string(clock.tick) + " after the one for tick " +
             std::to_string(last.tick) + " (line " + std::to_string(last.line) +
             "): clock lines go in increasing tick order";
    }
  }
  // A file within the size bound holds fewer than 2^32 readings.
  clock.first = static_cast<uint32_t>(file->readings.size());
  clock.count = static_cast<uint32_t>(words.size() - 2);
  for (size_t i = 2; i < words.size(); ++i) {
    uint32_t ms = 0;
    ParseWholeNumber(words[i], &ms);
    file->readings.push_back(ms);
  }
  file->clocks.push_back(clock);
  return "";
}

// "# end TICK SUMMARY" closes a recording. Any other comment, "# end" followed by a word
// that is not a number included, is an ordinary comment: *is_end stays false.
// Whether text is well-formed UTF-8: no stray continuation byte, no sequence cut short,
// no overlong form, surrogate or code point past U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)) return false;
    i += length;
  }
  return true;
}

std::string ParseEndLine(std::string_view line, int number, KeyFile* file, bool* is_end) {
  constexpr std::string_view kMark = "# end ";
  *is_end = false;
  if (line.substr(0, kMark.size()) != kMark) return "";
  std::string_view rest = line.substr(kMark.size());
  // A summary ends in its message's closing quote: blanks after it (a CR, spaces an editor
  // left) are no part of it.
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  size_t space = rest.find(' ');
  std::string_view word = rest.substr(0, space);
  if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return "";
  *is_end = true;
  if (file->has_end) return "a second end line (the first is line " + std::to_string(file->end.line) + ")";
  EndLine end;
  end.line = number;
  if (!ParseWholeNumber(word, &end.tick)) return "end tick " + QuoteForMessage(word) + kNotWhole;
  std::string_view summary = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  const std::string head = "t=" + std::to_string(end.tick) + " ";
  if (summary.substr(0, head.size()) != head) {
    return "expected '# end TICK SUMMARY' with a summary beginning '" + head + "', got " + QuoteForMessage(summary);
  }
  // The game writes its texts in UTF-8; a summary in other bytes (a recording saved again
  // in the Korean code page) could only differ from the state played to.
  if (!IsUtf8(summary)) return "the end line's summary is not UTF-8 text (was the file saved in another encoding?)";
  end.summary = summary;
  file->has_end = true;
  file->end = std::move(end);
  return "";
}

// Returns an empty string when the line is good, else what is wrong with it.
std::string ParseLine(std::string_view line, int number, KeyFile* file) {
  bool is_end = false;
  std::string problem = ParseEndLine(line, number, file, &is_end);
  if (is_end) return problem;
  size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> words = SplitWords(line);
  if (words.empty()) return "";
  if (file->has_end) return "a line after the end line (line " + std::to_string(file->end.line) + ")";
  if (words.size() >= 2 && words[1] == "clock") return ParseClockLine(words, number, file);
  if (words.size() != 3) {
    return "expected 'TICK down KEY' or 'TICK up KEY', got " + std::to_string(words.size()) + " word" +
           (words.size() == 1 ? "" : "s");
  }
  KeyEvent event;
  event.line = number;
  if (!ParseWholeNumber(words[0], &event.tick)) return "tick " + QuoteForMessage(words[0]) + kNotWhole;
  if (words[1] == "down") {
    event.down = true;
  } else if (words[1] != "up") {
    return "expected 'down' or 'up', got " + QuoteForMessage(words[1]);
  }
  if (!ParseKeyName(words[2], &event.vk)) {
    return "unknown key " + QuoteForMessage(words[2]) +
           " (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code from 0x01 to 0xFE)";
  }
  file->events.push_back(event);
  return "";
}

// A recording holds nothing for the ticks after its end: returns the first line (in file
// order) that does, or 0.
int FirstLineAfterTheEnd(const KeyFile& file, uint32_t* tick) {
  int first = 0;
  auto consider = [&](uint32_t t, int line) {
    if (t > file.end.tick && (first == 0 || line < first)) {
      first = line;
      *tick = t;
    }
  };
  for (const KeyEvent& e : file.events) consider(e.tick, e.line);
  for (const ClockLine& c : file.clocks) consider(c.tick, c.line);
  return first;
}

}  // namespace

bool ParseKeyName(std::string_view word, UINT* vk) {
  for (const NamedKey& key : kNamedKeys) {
    if (word == key.name) {
      *vk = key.vk;
      return true;
    }
  }
  // Virtual-key codes run from 0x01 to 0xFE.
  if (word.size() < 3 || word.size() > 4 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X')) return false;
  UINT value = 0;
  for (char c : word.substr(2)) {
    int digit = HexDigit(c);
    if (digit < 0) return false;
    value = value * 16 + static_cast<UINT>(digit);
  }
  if (value < 0x01 || value > 0xFE) return false;
  *vk = value;
  return true;
}

std::string KeyWord(UINT vk) {
  for (const NamedKey& key : kNamedKeys) {
    if (vk == key.vk) return key.name;
  }
  char hex[8];
  snprintf(hex, sizeof hex, "0x%02X", vk & 0xFFu);
  return hex;
}

std::string QuoteForMessage(std::string_view text) {
  constexpr size_t kMaxShown = 40;
  std::string out = "'";
  for (size_t i = 0; i < text.size() && i < kMaxShown; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  if (text.size() > kMaxShown) out += "...";
  out += "'";
  return out;
}

static_assert(kMaxKeyFileBytes < INT_MAX, "every line number of a file within the bound fits an int");

bool ParseKeyFile(std::string_view text, const std::string& name, KeyFile* out, std::string* error) {
  if (text.size() > kMaxKeyFileBytes) {
    *error = name + ": too large (limit " + KeyFileLimitText() + ")";
    return false;
  }
  try {
    KeyFile file;
    size_t number = 0;
    // Windows editors may save a file with a UTF-8 byte-order mark before its first line
    // (and CR LF line ends, which a line's blanks take in): a key file opened and saved
    // there reads as it did.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // Or as UTF-16 ("Unicode" in Notepad, PowerShell's Out-File): its byte-order mark, then
    // a first character whose other byte is a NUL (every character of a key file is
    // ASCII). Said as such, not as a first line of one word.
    const bool utf16 = text.size() >= 4 && ((text.substr(0, 2) == "\xFF\xFE" && text[3] == '\0') ||
                                            (text.substr(0, 2) == "\xFE\xFF" && text[2] == '\0'));
    if (utf16) {
      *error = name + ":1: saved as UTF-16: a key file is UTF-8 or ASCII text";
      return false;
    }
    size_t start = text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++number;
      std::string problem = end - start > kMaxKeyLineBytes
                                ? "too large (limit " + std::to_string(kMaxKeyLineBytes) + " bytes a line)"
                                : ParseLine(text.substr(start, end - start), static_cast<int>(number), &file);
      if (!problem.empty()) {
        *error = name + ":" + std::to_string(number) + ": " + problem;
        return false;
      }
      start = end + 1;
    }
    // A recording is written a whole line at a time; an end line without its newline was cut.
    // So was the last line of one without its end line (a crash, lost power), which may
    // still read as a line: a clock reading or a key code with its last digits gone.
    const bool last_line_open = number != 0 && text.back() != '\n';
    if (last_line_open && file.has_end && static_cast<size_t>(file.end.line) == number) {
      *error = name + ":" + std::to_string(number) + ": the end line is cut short (no newline after it)";
      return false;
    }
    if (last_line_open && !file.has_end && !file.clocks.empty()) file.cut_line = static_cast<int>(number);
    uint32_t late_tick = 0;
    if (int late = file.has_end ? FirstLineAfterTheEnd(file, &late_tick) : 0; late != 0) {
      *error = name + ":" + std::to_string(late) + ": tick " + std::to_string(late_tick) +
               " is after the recording's end at tick " + std::to_string(file.end.tick) + " (line " +
               std::to_string(file.end.line) + ")";
      return false;
    }
    // Key lines may come in any tick order; a stable sort keeps one tick's events in file order.
    std::stable_sort(file.events.begin(), file.events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.tick < b.tick; });
    *out = std::move(file);
    return true;
  } catch (const std::bad_alloc&) {
    // The lines read so far are freed by now, so the message has room.
    *error = name + ": too large (out of memory; limit " + KeyFileLimitText() + ")";
    return false;
  }
}

bool ParseKeyFile(std::string_view text, const std::string& name, std::vector<KeyEvent>* out, std::string* error) {
  KeyFile file;
  if (!ParseKeyFile(text, name, &file, error)) return false;
  *out = std::move(file.events);
  return true;
}

void PlayKeyEvents(const std::vector<KeyEvent>& events, uint32_t t, size_t* next, CGame* game) {
  for (; *next < events.size() && events[*next].tick == t; ++*next) {
    const KeyEvent& e = events[*next];
    if (e.down) {
      game->OnKeyDown(e.vk);
    } else {
      game->OnKeyUp(e.vk);
    }
  }
}

std::string KeyFileLimitText() { return std::to_string(kMaxKeyFileBytes >> 20) + " MiB"; }

bool ParseWholeNumber(std::string_view text, uint32_t* value) {
  if (text.empty()) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
    if (v > UINT32_MAX) return false;
  }
  *value = static_cast<uint32_t>(v);
  return true;
}
