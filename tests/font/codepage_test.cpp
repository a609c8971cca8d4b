// Code-page bytes to code points: the game's texts, broken sequences, long texts.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <iconv.h>

#include "codepage.h"
#include "recent_texts.h"
#include "game_fonts.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/kernel/utf8.h"

namespace {

using w32font::CodePageDecoder;

std::u32string Decode(CodePageDecoder& decoder, const std::string& bytes) {
  std::u32string out;
  decoder.ForEach(bytes.data(), bytes.size(), [&](char32_t cp) { out += cp; });
  return out;
}

struct Case {
  const char* name;
  std::string bytes;
  std::u32string expected;
};

TEST(FontCodePage, Cp949DecodesGameTextsAndRecoversFromBadBytes) {
  const Case cases[] = {
      {"ready", fonttest::kReady, U"준 비"},
      {"game over", fonttest::kGameOver, U"께임 오버"},
      {"time", fonttest::kTime, U"12.34초"},
      {"count", fonttest::kCount, U"총알:50"},
      {"face name", fonttest::kGulim, U"굴림"},
      {"lone lead byte at the end", "A\xC1", U"A?"},
      {"lead byte before a space keeps the space", "\xC1 \xBA\xF1", U"? 비"},
      {"bytes that start nothing", "\xFF\x80Z", U"??Z"},
      {"a pair the code page leaves unassigned", "\xA2\xE8Z\xA2\xE8", U"?Z?"},
      {"a user-defined pair, then a syllable", "\xC9\xA1\xB0\xA1", U"?\uAC00"},
      {"a user-defined pair of the last row", "\xFE\xA1Z", U"?Z"},
      {"NUL inside a counted text", std::string("A\0B", 3), std::u32string(U"A\0B", 3)},
  };
  CodePageDecoder decoder(HANGUL_CHARSET);
  ASSERT_TRUE(decoder.ok());
  for (const Case& c : cases) EXPECT_EQ(Decode(decoder, c.bytes), c.expected) << c.name;
}

TEST(FontCodePage, LongTextDecodesAcrossBufferRefills) {
  // Several refills of the decoder's stack buffer, with a bad byte on an odd offset so
  // that the two-byte characters straddle refills.
  std::string bytes;
  std::u32string expected;
  for (int i = 0; i < 300; ++i) {
    bytes += "\xC1\xD8";
    expected += U'준';
    if (i == 127) {
      bytes += '\xFF';
      expected += U'?';
    }
  }
  CodePageDecoder decoder(HANGUL_CHARSET);
  EXPECT_EQ(Decode(decoder, bytes), expected);
  EXPECT_EQ(Decode(decoder, bytes), expected) << "a second pass starts clean";
}

// The texts a font drew last are kept decoded: each time a text comes again it must give
// what decoding it gives, whatever came in between. The sequence has texts of one length
// that differ in a byte (the time of play), more texts than are kept, one too long to
// keep, and a cut-off sequence.
TEST(FontCodePage, RecentTextsGiveWhatDecodingGives) {
  std::string longText;
  for (int i = 0; i < 40; ++i) longText += "\xC1\xD8";  // 80 bytes
  const std::string texts[] = {fonttest::kTime, "12.35\xC3\xCA", fonttest::kCount,   fonttest::kReady,
                               "A\xC1",         longText,        fonttest::kGameOver};
  const int order[] = {0, 1, 0, 2, 3, 4, 0, 5, 6, 5, 1, 2, 3, 0, 4, 4, 6, 1};
  CodePageDecoder decoder(HANGUL_CHARSET), plain(HANGUL_CHARSET);
  w32font::RecentTexts recent;
  for (int i : order) {
    std::u32string got;
    recent.ForEach(decoder, texts[i].data(), texts[i].size(), [&](char32_t cp) { got += cp; });
    EXPECT_EQ(got, Decode(plain, texts[i])) << "text " << i;
  }
}

// Plain iconv over the whole text, for texts without a bad sequence.
std::u32string IconvWhole(const std::string& bytes) {
  iconv_t cd = iconv_open("UTF-32LE", "CP949");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::u32string out(bytes.size(), U'\0');
  char* src = const_cast<char*>(bytes.data());
  char* dst = reinterpret_cast<char*>(out.data());
  size_t srcLeft = bytes.size(), dstLeft = out.size() * sizeof(char32_t);
  EXPECT_NE(iconv(cd, &src, &srcLeft, &dst, &dstLeft), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - dstLeft / sizeof(char32_t));
  return out;
}

// ASCII and the characters met lately skip iconv: every ASCII byte, and every two-byte
// character the code page has, must decode as iconv decodes it, met the first time and
// met again, after others that share its place among the remembered ones.
TEST(FontCodePage, CharactersDecodedWithoutIconvAreWhatIconvGives) {
  std::string ascii;
  for (int b = 0; b < 0x80; ++b) ascii += static_cast<char>(b);
  std::string pairs;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x41; trail <= 0xFE; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      CodePageDecoder alone(HANGUL_CHARSET);
      if (Decode(alone, pair).find(U'?') == std::u32string::npos) pairs += pair + "a";
    }
  }
  ASSERT_GT(pairs.size(), 3 * 17000u) << "code page 949 has over 17,000 two-byte characters";
  CodePageDecoder decoder(HANGUL_CHARSET);
  EXPECT_EQ(Decode(decoder, ascii), IconvWhole(ascii));
  const std::u32string expected = IconvWhole(pairs);
  EXPECT_EQ(Decode(decoder, pairs), expected);
  EXPECT_EQ(Decode(decoder, pairs), expected) << "met again";
  const std::string time = fonttest::kTime;
  EXPECT_EQ(Decode(decoder, time + time), U"12.34초12.34초");
  std::u32string cut;
  const char bytes[] = "A\xC1\xD8";  // counted to end inside a character it already knows
  decoder.ForEach(bytes, 2, [&](char32_t cp) { cut += cp; });
  EXPECT_EQ(cut, U"A?");
}

TEST(FontCodePage, OtherCharsetsAreWindows1252) {
  CodePageDecoder decoder(ANSI_CHARSET);
  EXPECT_EQ(Decode(decoder, "A\x80\x9F\x81\xE9\xC1\xD8"), U"A\u20AC\u0178\u0081\u00E9\u00C1\u00D8");
  EXPECT_EQ(decoder.ToUtf8("Caf\xE9", 4), "Caf\xC3\xA9");
}

// The one UTF-8 encoder of the subset, under the font's face names and the dialogs' titles.
TEST(FontCodePage, Utf8EncodesEveryLengthAndReplacesWhatIsNoCharacter) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"A", "A"},
      {u"\u007F\u0080", "\x7F\xC2\x80"},              // the last 1-byte, the first 2-byte
      {u"\u07FF\u0800", "\xDF\xBF\xE0\xA0\x80"},      // the last 2-byte, the first 3-byte
      {u"\uAD74\uB9BC", "\xEA\xB5\xB4\xEB\xA6\xBC"},  // "굴림"
      {u"\uFFFF", "\xEF\xBF\xBF"},
      {u"\xD800\xDC00", "\xF0\x90\x80\x80"},                         // a pair: U+10000
      {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},                         // a pair: U+10FFFF
      {std::u16string(1, 0xD800) + u"A", "\xEF\xBF\xBD\x41"},        // a high surrogate alone, then "A"
      {std::u16string(1, 0xDC00), "\xEF\xBF\xBD"},                   // a low surrogate alone
      {std::u16string{u'A', 0xDBFF}, "A\xEF\xBF\xBD"},               // a pair cut off at the end
      {std::u16string{0xDC00, 0xD800}, "\xEF\xBF\xBD\xEF\xBF\xBD"},  // a pair in the wrong order
  };
  for (const Case& c : cases) EXPECT_EQ(w32::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;

  std::string out;
  w32::AppendUtf8(out, 0x110000);
  w32::AppendUtf8(out, 0xDFFF);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xEF\xBF\xBD") << "past U+10FFFF and a surrogate code point";
}

// WideCharToMultiByte, the Win32 face of the same encoder (pellux-sim's texts go through it).
TEST(FontCodePage, WideCharToMultiByteSizesAndRefusesAsWindowsDoes) {
  const WCHAR text[] = {0xCD1D, 'A', 0xD800, 0};  // "총", "A", a lone surrogate, NUL
  char out[16] = {};
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, nullptr, 0, nullptr, nullptr), 7) << "the room needed";
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, out, sizeof out, nullptr, nullptr), 7);
  EXPECT_EQ(std::string(out, 7), "\xEC\xB4\x9D\x41\xEF\xBF\xBD");  // "총", "A", U+FFFD
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, out, sizeof out, nullptr, nullptr), 8) << "-1: with the NUL";
  EXPECT_EQ(out[7], '\0');
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, out, 6, nullptr, nullptr), 0) << "room too small";
  EXPECT_EQ(WideCharToMultiByte(949, 0, text, 3, out, sizeof out, nullptr, nullptr), 0) << "only UTF-8 here";
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 3, out, sizeof out, "?", nullptr), 0) << "UTF-8 takes no default";
}

// MultiByteToWideChar, the Win32 face of code page 949 (pellux-sim's texts go through it):
// each bad byte or unassigned pair one U+FFFD, and nothing after it lost or read past.
TEST(FontCodePage, MultiByteToWideCharReplacesBadBytesAndKeepsTheRest) {
  const struct {
    const char* name;
    std::string bytes;
    std::u16string expected;
  } cases[] = {
      {"game text", fonttest::kCount, u"총알:50"},
      {"an unassigned pair first",
       "\xA2\xE8"
       "AB",
       u"\uFFFDAB"},
      {"an unassigned pair last", "A\xA2\xE8", u"A\uFFFD"},
      {"a user-defined pair, then a syllable", "\xC9\xA1\xB0\xA1", u"\uFFFD\uAC00"},
      {"an unassigned extension pair", "\xC6\x53\xB0\xA1", u"\uFFFD\uAC00"},
      {"a byte that leads nothing",
       "\xFF"
       "A",
       u"\uFFFDA"},
      {"a lead byte before a space", "\xC1 Z", u"\uFFFD Z"},
      {"a lone lead byte at the end", "A\xC1", u"A\uFFFD"},
  };
  for (const auto& c : cases) {
    WCHAR out[16];
    const int n = MultiByteToWideChar(949, 0, c.bytes.data(), static_cast<int>(c.bytes.size()), out, 16);
    EXPECT_EQ(std::u16string(out, out + std::max(n, 0)), c.expected) << c.name;
  }
}

// The lengths the caller gives: -1 converts and counts the NUL, as Windows does; a buffer
// too small for the whole text gets nothing, and nothing past its end is written.
TEST(FontCodePage, MultiByteToWideCharCountsTheNulOfMinusOneAndKeepsToTheBuffer) {
  const char text[] = "\xC3\xD1Z";  // "총Z"
  EXPECT_EQ(MultiByteToWideChar(949, 0, text, -1, nullptr, 0), 3);
  WCHAR out[4] = {1, 1, 1, 1};
  ASSERT_EQ(MultiByteToWideChar(949, 0, text, -1, out, 4), 3);
  EXPECT_EQ(std::u16string(out, out + 3), std::u16string(u"총Z\0", 3));
  EXPECT_EQ(out[3], 1);
  WCHAR small[3] = {1, 1, 1};
  EXPECT_EQ(MultiByteToWideChar(949, 0, text, 3, small, 1), 0);
  EXPECT_EQ(small[1], 1);
}

// The font engine and MultiByteToWideChar decode every character alike: each lead byte
// with each second byte, then a letter, mark for mark.
TEST(FontCodePage, BothDecodersAgreeOnEveryPair) {
  CodePageDecoder decoder(HANGUL_CHARSET);
  ASSERT_TRUE(decoder.ok());
  int differ = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0; second <= 0xFF; ++second) {
      const std::string bytes = {static_cast<char>(lead), static_cast<char>(second), 'Z'};
      WCHAR units[4];
      const int n = MultiByteToWideChar(949, 0, bytes.data(), 3, units, 4);
      std::u32string kernel;
      for (int i = 0; i < n; ++i) kernel += units[i] == 0xFFFD ? U'?' : static_cast<char32_t>(units[i]);
      const std::u32string font = Decode(decoder, bytes);
      if (font != kernel && ++differ <= 5) ADD_FAILURE() << std::hex << lead << ' ' << second << " decoded apart";
    }
  }
  EXPECT_EQ(differ, 0);
}

}  // namespace
