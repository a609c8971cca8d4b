#include "codepage.h"

#include <bit>
#include <cerrno>

#include "win32/gdi.h"
#include "win32/kernel/cp949.h"
#include "win32/kernel/utf8.h"

namespace w32font {

namespace {

// iconv writes code points in the host's byte order, so they land as char32_t.
const char* Utf32Native() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }

// Windows-1252 bytes 0x80..0x9F; the rest of the code page is Latin-1.
// clang-format off
constexpr char16_t kWin1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};
// clang-format on

}  // namespace

char32_t DecodeWindows1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kWin1252High[byte - 0x80];
  return byte;
}

CodePageDecoder::CodePageDecoder(BYTE charSet) : multiByte_(charSet == HANGUL_CHARSET) {
  if (multiByte_) cd_ = iconv_open(Utf32Native(), "CP949");
}

CodePageDecoder::~CodePageDecoder() {
  if (cd_ != kNoConverter) iconv_close(cd_);
}

std::string CodePageDecoder::ToUtf8(const char* text, size_t length) {
  std::string out;
  ForEach(text, length, [&](char32_t cp) { w32::AppendUtf8(out, cp); });
  return out;
}

size_t CodePageDecoder::DecodeSome(Input& in, char32_t* out, size_t room) {
  if (in.left == 0 || room == 0) return 0;
  if (multiByte_ && cd_ != kNoConverter) {
    const size_t n = DecodeKnown(in, out, room);
    return n > 0 ? n : DecodeIconv(in, out, room);
  }
  // One byte a character. A code page 949 decoder without its converter (an iconv that
  // lacks CP949) is not ok(), and the font engine makes no font with it; on its own it
  // still shows a text's ASCII, every other byte as '?'.
  size_t n = in.left < room ? in.left : room;
  for (size_t i = 0; i < n; ++i) {
    auto byte = static_cast<unsigned char>(in.next[i]);
    out[i] = multiByte_ ? (byte < 0x80 ? byte : U'?') : DecodeWindows1252(byte);
  }
  in.next += n;
  in.left -= n;
  return n;
}

// Decodes ASCII and two-byte characters from the front of in while each is ASCII,
// remembered, or decoded alone by iconv; stops at anything else (a bad or cut-off
// sequence), which iconv then decodes with what follows.
size_t CodePageDecoder::DecodeKnown(Input& in, char32_t* out, size_t room) {
  size_t n = 0;
  while (n < room && in.left > 0) {
    const auto lead = static_cast<unsigned char>(in.next[0]);
    if (lead < 0x80) {
      out[n++] = lead;
      ++in.next;
      --in.left;
      continue;
    }
    if (in.left < 2) break;
    const auto bytes = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(in.next[1]));
    Pair& pair = pairs_[bytes % kPairs];
    if (pair.bytes != bytes) {
      if (!Learn(bytes, &pair.code)) break;
      pair.bytes = bytes;
    }
    out[n++] = pair.code;
    in.next += 2;
    in.left -= 2;
  }
  return n;
}

// The one character the two bytes are, through iconv; false if they are not exactly one.
bool CodePageDecoder::Learn(uint16_t bytes, char32_t* code) {
  char in[2] = {static_cast<char>(bytes >> 8), static_cast<char>(bytes & 0xff)};
  char* src = in;
  size_t srcLeft = sizeof in;
  char32_t decoded;
  char* dst = reinterpret_cast<char*>(&decoded);
  size_t dstLeft = sizeof decoded;
  const bool one =
      iconv(cd_, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0 && dstLeft == 0;
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  if (one) *code = decoded;
  return one;
}

size_t CodePageDecoder::DecodeIconv(Input& in, char32_t* out, size_t room) {
  const char* const start = in.next;
  char* src = const_cast<char*>(in.next);  // iconv's signature; it never writes there
  char* dst = reinterpret_cast<char*>(out);
  size_t dstLeft = room * sizeof(char32_t);
  size_t result = iconv(cd_, &src, &in.left, &dst, &dstLeft);
  int error = errno;
  in.next = src;
  size_t produced = room - dstLeft / sizeof(char32_t);
  if (result != static_cast<size_t>(-1) || error == E2BIG) {
    if (produced > 0 || in.left == 0) return produced;
  }
  if (produced == room) return produced;  // the bad byte is met again on the next call
  // A character iconv refuses (EILSEQ) is shown as '?' and its bytes, those of its shape
  // (cp949.h), are passed over, so the bytes after it still decode; a sequence cut off by
  // the end (EINVAL) ends the text with one '?'. glibc's converter passes over some
  // unassigned pairs (0xA2 0xE8) itself before it reports them: that pair is the '?'.
  const bool passedOver = produced == 0 && in.next != start;
  out[produced++] = U'?';
  if (error == EINVAL) {
    in.next += in.left;
    in.left = 0;
  } else if (!passedOver && in.left > 0) {
    const size_t refused = w32::Cp949RefusedLength(in.next, in.left);
    in.next += refused;
    in.left -= refused;
  }
  iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  return produced;
}

}  // namespace w32font
