// Code-page bytes to Unicode code points: code page 949 for HANGUL_CHARSET fonts (through
// iconv, but for ASCII and the characters met lately), Windows-1252 for every other
// character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <iconv.h>

#include "win32/types.h"

namespace w32font {

class CodePageDecoder {
 public:
  explicit CodePageDecoder(BYTE charSet);
  ~CodePageDecoder();
  CodePageDecoder(const CodePageDecoder&) = delete;
  CodePageDecoder& operator=(const CodePageDecoder&) = delete;

  // False when the code page's converter could not be opened.
  bool ok() const { return !multiByte_ || cd_ != kNoConverter; }

  // Calls fn(char32_t) for each character of the bytes, in order. A bad or cut-off
  // multi-byte sequence shows as one '?'. Decodes through a buffer on the stack and
  // allocates nothing.
  template <class Fn>
  void ForEach(const char* text, size_t length, Fn&& fn) {
    char32_t chunk[kChunk];
    Input in{text, length};
    while (in.left > 0) {
      size_t n = DecodeSome(in, chunk, kChunk);
      for (size_t i = 0; i < n; ++i) fn(chunk[i]);
    }
  }

  // The bytes as UTF-8 (for handing names to fontconfig).
  std::string ToUtf8(const char* text, size_t length);

 private:
  static constexpr size_t kChunk = 128;
  static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
  struct Input {
    const char* next;
    size_t left;
  };

  // Decodes from the front of in into out (at least one code point when in is not
  // empty and room > 0); returns how many were written.
  size_t DecodeSome(Input& in, char32_t* out, size_t room);
  size_t DecodeKnown(Input& in, char32_t* out, size_t room);
  bool Learn(uint16_t bytes, char32_t* code);
  size_t DecodeIconv(Input& in, char32_t* out, size_t room);

  // Code page 949 without iconv where it can: ASCII is itself, and the last two-byte
  // characters met are remembered. The game's time text changes every frame, and iconv's
  // code, after the timer's sleep, cost more than the text's glyphs. The code page has no
  // shift states, so a character decodes alike wherever it stands.
  static constexpr size_t kPairs = 16;
  struct Pair {
    uint16_t bytes = 0;  // lead byte high; 0: empty (a lead byte is 0x81 or more)
    char32_t code = 0;
  };
  Pair pairs_[kPairs];

  bool multiByte_;
  iconv_t cd_ = kNoConverter;
};

// One Windows-1252 byte as a code point (the five unassigned bytes map to the C1
// controls of the same value, as Windows does).
char32_t DecodeWindows1252(unsigned char byte);

}  // namespace w32font
