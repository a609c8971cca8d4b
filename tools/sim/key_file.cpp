#include "key_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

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

// Returns an empty string when the line is good, else what is wrong with it.
std::string ParseLine(std::string_view line, int number, std::vector<KeyEvent>* events) {
  size_t hash = line.find('#');
  if (hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> words = SplitWords(line);
  if (words.empty()) return "";
  if (words.size() != 3) {
    return "expected 'TICK down KEY' or 'TICK up KEY', got " + std::to_string(words.size()) + " word" +
           (words.size() == 1 ? "" : "s");
  }
  KeyEvent event;
  event.line = number;
  if (!ParseWholeNumber(words[0], &event.tick)) {
    return "tick " + QuoteForMessage(words[0]) + " is not a whole number from 0 to 4294967295";
  }
  if (words[1] == "down") {
    event.down = true;
  } else if (words[1] != "up") {
    return "expected 'down' or 'up', got " + QuoteForMessage(words[1]);
  }
  if (!ParseKeyName(words[2], &event.vk)) {
    return "unknown key " + QuoteForMessage(words[2]) +
           " (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code from 0x01 to 0xFE)";
  }
  events->push_back(event);
  return "";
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

bool ParseKeyFile(std::string_view text, const std::string& name, std::vector<KeyEvent>* out,
                  std::string* error) {
  if (text.size() > kMaxKeyFileBytes) {
    *error = name + ": too large (limit " + KeyFileLimitText() + ")";
    return false;
  }
  try {
    std::vector<KeyEvent> events;
    size_t number = 0;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      ++number;
      std::string problem = end - start > kMaxKeyLineBytes
                                ? "too large (limit " + std::to_string(kMaxKeyLineBytes) + " bytes a line)"
                                : ParseLine(text.substr(start, end - start), static_cast<int>(number), &events);
      if (!problem.empty()) {
        *error = name + ":" + std::to_string(number) + ": " + problem;
        return false;
      }
      start = end + 1;
    }
    // Lines may come in any tick order; a stable sort keeps one tick's events in file order.
    std::stable_sort(events.begin(), events.end(),
                     [](const KeyEvent& a, const KeyEvent& b) { return a.tick < b.tick; });
    *out = std::move(events);
    return true;
  } catch (const std::bad_alloc&) {
    // The events are freed by now, so the message has room.
    *error = name + ": too large (out of memory; limit " + KeyFileLimitText() + ")";
    return false;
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
