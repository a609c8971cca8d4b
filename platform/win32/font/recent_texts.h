// The code points of the last few texts a font drew. A game draws the same three or four
// texts every frame, and decoding code page 949 through iconv cost more than drawing a
// short text's glyphs, twice a text (measured, then drawn). Fixed arrays: a text met for
// the first time allocates nothing either. A text longer than an entry holds is decoded
// every time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codepage.h"

namespace w32font {

class RecentTexts {
 public:
  // Calls fn(char32_t) for each character of the bytes, as decoder.ForEach does.
  template <class Fn>
  void ForEach(CodePageDecoder& decoder, const char* text, size_t length, Fn&& fn) {
    const Entry* entry = Find(decoder, text, length);
    if (entry == nullptr) return decoder.ForEach(text, length, fn);
    for (size_t i = 0; i < entry->count; ++i) fn(entry->codes[i]);
  }

 private:
  // A character takes at least one byte, so kMaxBytes code points hold any text that fits.
  static constexpr size_t kMaxBytes = 64, kEntries = 4;
  struct Entry {
    uint64_t used = 0;  // when last found (0: empty)
    size_t length = 0, count = 0;
    char bytes[kMaxBytes];
    char32_t codes[kMaxBytes];
  };

  // The entry for the bytes, decoded into the least recently used one if none holds
  // them; null for a text too long to keep.
  const Entry* Find(CodePageDecoder& decoder, const char* text, size_t length);

  std::array<Entry, kEntries> entries_{};
  uint64_t clock_ = 0;
};

}  // namespace w32font
