#include <gtest/gtest.h>

#include <fstream>

#include "input_file.h"
#include "key_file.h"
#include "scratch_dir.h"

namespace {

struct Parsed {
  bool ok;
  std::vector<KeyEvent> events;
  std::string error;
};

Parsed Parse(std::string_view text) {
  Parsed p;
  p.ok = ParseKeyFile(text, "keys.txt", &p.events, &p.error);
  return p;
}

}  // namespace

TEST(KeyFile, ReadsEventsInTickOrderKeepingFileOrderWithinATick) {
  Parsed p = Parse(
      "# a comment line\n"
      "\n"
      "5 up LEFT   # trailing comment\n"
      "0 down RETURN\n"
      "5 down RIGHT\r\n"
      "\t2  down\t0x41\n"
      "5 down 0X25\n"
      "3 up ESCAPE\n"
      "4 down SPACE\n"
      "4294967295 down UP\n"
      "6 up 0xbE\n"  // hex letters in either case
      "1 up DOWN");  // no newline at the end
  ASSERT_TRUE(p.ok) << p.error;
  struct Want {
    uint32_t tick;
    bool down;
    UINT vk;
    int line;
  };
  const Want want[] = {
      {0, true, VK_RETURN, 4}, {1, false, VK_DOWN, 12},        {2, true, 0x41, 6},     {3, false, VK_ESCAPE, 8},
      {4, true, VK_SPACE, 9},  {5, false, VK_LEFT, 3},         {5, true, VK_RIGHT, 5}, {5, true, VK_LEFT, 7},
      {6, false, 0xBE, 11},    {4294967295u, true, VK_UP, 10},
  };
  ASSERT_EQ(p.events.size(), std::size(want));
  for (size_t i = 0; i < p.events.size(); ++i) {
    EXPECT_EQ(p.events[i].tick, want[i].tick) << i;
    EXPECT_EQ(p.events[i].down, want[i].down) << i;
    EXPECT_EQ(p.events[i].vk, want[i].vk) << i;
    EXPECT_EQ(p.events[i].line, want[i].line) << i;
  }
  EXPECT_TRUE(Parse("").ok);
  EXPECT_TRUE(Parse("\n\n# only comments\n").events.empty());
}

TEST(KeyFile, ReportsTheFileAndLineOfABadLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"0 down RETURN\n1 down\n", "keys.txt:2: expected 'TICK down KEY' or 'TICK up KEY', got 2 words"},
      {"x down LEFT\n", "keys.txt:1: tick 'x' is not a whole number from 0 to 4294967295"},
      {"-1 down LEFT\n", "keys.txt:1: tick '-1' is not a whole number from 0 to 4294967295"},
      {"4294967296 down LEFT\n", "keys.txt:1: tick '4294967296' is not a whole number"},
      {"99999999999999999999 up UP\n", "keys.txt:1: tick '99999999999999999999' is not"},
      {"+3 up UP\n", "keys.txt:1: tick '+3'"},
      {"\n\n3 press LEFT\n", "keys.txt:3: expected 'down' or 'up', got 'press'"},
      {"3 DOWN LEFT\n", "keys.txt:1: expected 'down' or 'up', got 'DOWN'"},
      {"3 down left\n", "keys.txt:1: unknown key 'left'"},
      {"3 down 0x\n", "keys.txt:1: unknown key '0x'"},
      {"3 down 0x00\n", "keys.txt:1: unknown key '0x00'"},
      {"3 down 0xFF\n", "keys.txt:1: unknown key '0xFF'"},
      {"3 down 0x123\n", "keys.txt:1: unknown key '0x123'"},
      {"3 down 0xG1\n", "keys.txt:1: unknown key '0xG1'"},
      {"3 down 65\n", "keys.txt:1: unknown key '65'"},
      {"3 down LEFT RIGHT\n", "keys.txt:1: expected 'TICK down KEY' or 'TICK up KEY', got 4 words"},
      {"3 down LEFT\x01\n", "keys.txt:1: unknown key 'LEFT\\x01'"},
      // clock lines
      {"3 clock\n", "keys.txt:1: expected 'TICK clock MS [MS ...]', got no reading"},
      {"3 clock 12 x\n", "keys.txt:1: clock reading 'x' is not a whole number from 0 to 4294967295"},
      {"3 clock 4294967296\n", "keys.txt:1: clock reading '4294967296' is not a whole number"},
      {"3 clock -1\n", "keys.txt:1: clock reading '-1' is not"},
      {"3 clock 0x10\n", "keys.txt:1: clock reading '0x10' is not"},
      {"t clock 5\n", "keys.txt:1: tick 't' is not a whole number"},
      {"5 clock 1\n0 down UP\n3 clock 2\n",
       "keys.txt:3: clock line for tick 3 after the one for tick 5 (line 1): clock lines go in increasing tick order"},
      {"5 clock 1\n5 clock 2 3\n", "keys.txt:2: a second clock line for tick 5 (the first is line 1)"},
      // a recording's end line
      {"0 down RETURN\n# end 4 t=4 state=0\n# a comment may follow\n1 up UP\n",
       "keys.txt:4: a line after the end line (line 2)"},
      {"# end 4 t=4 a\n# end 4 t=4 a\n", "keys.txt:2: a second end line (the first is line 1)"},
      {"# end 4 t=5 state=0\n",
       "keys.txt:1: expected '# end TICK SUMMARY' with a summary beginning 't=4 ', got 't=5 state=0'"},
      {"# end 4\n", "keys.txt:1: expected '# end TICK SUMMARY' with a summary beginning 't=4 ', got ''"},
      {"# end 4294967296 t=4294967296 x\n", "keys.txt:1: end tick '4294967296' is not a whole number"},
      {"0 down RETURN\n7 clock 5\n# end 6 t=6 x\n",
       "keys.txt:2: tick 7 is after the recording's end at tick 6 (line 3)"},
      {"8 clock 5\n9 down UP\n# end 6 t=6 x\n", "keys.txt:1: tick 8 is after the recording's end at tick 6 (line 3)"},
      {"0 down RETURN\n# end 0 t=0 state=1", "keys.txt:2: the end line is cut short (no newline after it)"},
      // saved again in another encoding: the Korean code page (the ready message in it)
      {"0 down RETURN\n# end 0 t=0 state=0 msg=\"\xC1\xD8 \xBA\xF1\"\n",
       "keys.txt:2: the end line's summary is not UTF-8 text (was the file saved in another encoding?)"},
      {"# end 0 t=0 msg=\"\xC0\x80\"\n", "keys.txt:1: the end line's summary is not UTF-8"},      // overlong NUL
      {"# end 0 t=0 msg=\"\xED\xA0\x80\"\n", "keys.txt:1: the end line's summary is not UTF-8"},  // surrogate
      {"# end 0 t=0 msg=\"\xEC\xA4\"\n", "keys.txt:1: the end line's summary is not UTF-8"},      // cut short
  };
  for (const Case& c : cases) {
    std::vector<KeyEvent> events{KeyEvent{}};
    std::string error;
    EXPECT_FALSE(ParseKeyFile(c.text, "keys.txt", &events, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    EXPECT_EQ(events.size(), 1u) << "the output is left alone";
  }
  // UTF-16 in either byte order, told by its mark and the NUL of its first character;
  // bytes that merely begin as its mark are a bad line like any other.
  using namespace std::string_view_literals;
  for (std::string_view text : {"\xFF\xFE"
                                "0\0 \0d\0"sv,
                                "\xFE\xFF\0"
                                "0\0 "sv}) {
    std::string error;
    std::vector<KeyEvent> events;
    EXPECT_FALSE(ParseKeyFile(text, "keys.txt", &events, &error));
    EXPECT_EQ(error, "keys.txt:1: saved as UTF-16: a key file is UTF-8 or ASCII text");
  }
  {
    std::string error;
    std::vector<KeyEvent> events;
    EXPECT_FALSE(
        ParseKeyFile("\xFF\xFE"
                     "0 down RETURN\n",
                     "keys.txt", &events, &error));
    EXPECT_EQ(error.rfind("keys.txt:1: tick '\\xFF\\xFE0'", 0), 0u) << error;
  }
  // A NUL byte is shown, not taken for the end of the line.
  std::string error;
  std::vector<KeyEvent> events;
  EXPECT_FALSE(ParseKeyFile(std::string_view("3 down L\0FT\n", 12), "k", &events, &error));
  EXPECT_EQ(error,
            "k:1: unknown key 'L\\x00FT' (RETURN, LEFT, RIGHT, UP, DOWN, ESCAPE, SPACE, or a code from 0x01 to 0xFE)");
}

// As a Windows editor saves a recording: a UTF-8 byte-order mark first, CR LF line ends.
TEST(KeyFile, ReadsAFileSavedWithAByteOrderMark) {
  const std::string recording =
      "# pellux recording\n0 down RETURN\n0 clock 17 17\n1 clock 47\n# end 1 t=1 state=1 msg=\"\xEC\xA4\x80\"\n";
  std::string saved = "\xEF\xBB\xBF";
  for (char c : recording) saved += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {recording, saved, std::string("\xEF\xBB\xBF") + "0 down RETURN"}) {
    SCOPED_TRACE(text);
    KeyFile file;
    std::string error;
    ASSERT_TRUE(ParseKeyFile(text, "keys.txt", &file, &error)) << error;
    ASSERT_EQ(file.events.size(), 1u);
    EXPECT_EQ(file.events[0].vk, static_cast<UINT>(VK_RETURN));
  }
  KeyFile file;
  std::string error;
  ASSERT_TRUE(ParseKeyFile(saved, "keys.txt", &file, &error)) << error;
  EXPECT_EQ(file.readings, (std::vector<uint32_t>{17, 17, 47}));
  EXPECT_EQ(file.end.summary, "t=1 state=1 msg=\"\xEC\xA4\x80\"");
  // Only before the first line: anywhere else it is a bad line.
  EXPECT_FALSE(
      ParseKeyFile("0 down RETURN\n\xEF\xBB\xBF"
                   "1 up RETURN\n",
                   "keys.txt", &file, &error));
  EXPECT_EQ(error, "keys.txt:2: tick '\\xEF\\xBB\\xBF1' is not a whole number from 0 to 4294967295");
}

TEST(KeyFile, ReadsClockLinesAndARecordingsEndLine) {
  KeyFile file;
  std::string error;
  ASSERT_TRUE(
      ParseKeyFile("# end of the warm-up: an ordinary comment\n"
                   "0 down RETURN\n"
                   "0 clock 4294967295 4294967295 0\n"
                   "2 up LEFT\n"
                   "1 clock 7\t8   # a comment\r\n"
                   "4294967295 clock 0\n"
                   "# end 4294967295 t=4294967295 state=1 msg=\"\xEC\xA4\x80\" \t \r\n"
                   "\n# comments and blank lines may follow\n",
                   "keys.txt", &file, &error))
      << error;
  EXPECT_EQ(file.events.size(), 2u);
  ASSERT_EQ(file.clocks.size(), 3u);
  EXPECT_EQ(file.clocks[0].tick, 0u);
  EXPECT_EQ(file.readings, (std::vector<uint32_t>{4294967295u, 4294967295u, 0, 7, 8, 0}));
  EXPECT_EQ(file.clocks[0].count, 3u);
  EXPECT_EQ(file.clocks[0].line, 3);
  EXPECT_EQ(file.clocks[1].first, 3u);
  EXPECT_EQ(file.clocks[1].count, 2u);
  EXPECT_EQ(file.clocks[2].tick, 4294967295u);
  ASSERT_TRUE(file.has_end);
  EXPECT_EQ(file.end.tick, 4294967295u);
  EXPECT_EQ(file.end.line, 7);
  EXPECT_EQ(file.end.summary, "t=4294967295 state=1 msg=\"\xEC\xA4\x80\"")
      << "kept byte for byte, less the blanks and the CR after it";

  KeyFile plain;
  ASSERT_TRUE(ParseKeyFile("0 down RETURN\n", "k", &plain, &error));
  EXPECT_FALSE(plain.has_end) << "a key file need not be a recording";
  EXPECT_TRUE(plain.clocks.empty());
}

// The bounds hold exactly at their limits, and the last line of the largest file a key
// file may be is named by its true number.
TEST(KeyFile, RefusesTextPastItsBounds) {
  struct Case {
    std::string what, text, error;  // error empty: accepted
  };
  const std::string line(kMaxKeyLineBytes - 12, ' ');
  const Case cases[] = {
      {"a line at the line bound", "0 down LEFT " + line + "\n0 up LEFT\n", ""},
      {"a line one byte past it", "0 down LEFT \n0 up LEFT " + line + "  \r\n",
       "k:2: too large (limit 4096 bytes a line)"},
      {"a file at the size bound", std::string(kMaxKeyFileBytes, '\n'), ""},
      {"a file one byte past it", std::string(kMaxKeyFileBytes + 1, '\n'), "k: too large (limit 64 MiB)"},
      {"the last line of a file at the size bound", std::string(kMaxKeyFileBytes - 1, '\n') + "x",
       "k:67108864: expected 'TICK down KEY' or 'TICK up KEY', got 1 word"},
  };
  for (const Case& c : cases) {
    std::vector<KeyEvent> events{KeyEvent{}};
    std::string error;
    EXPECT_EQ(ParseKeyFile(c.text, "k", &events, &error), c.error.empty()) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(events.size(), c.error.empty() ? (c.text[0] == '0' ? 2u : 0u) : 1u) << c.what;
  }
}

// The file reader holds a file of exactly its bound, and refuses one a byte longer.
TEST(KeyFile, TheFileReaderTakesAFileAtItsBoundAndNoMore) {
  constexpr size_t kLimit = 10000;
  for (size_t size : {kLimit, kLimit + 1}) {
    const std::string path = ScratchDir() + "/bound_" + std::to_string(size) + ".keys";
    std::ofstream(path, std::ios::binary) << std::string(size, '\n');
    std::string text, error;
    const bool ok = ReadInputFile(path, kLimit, "10000 bytes", &text, &error);
    EXPECT_EQ(ok, size == kLimit) << size;
    EXPECT_EQ(text.size(), ok ? size : 0u) << size;
    EXPECT_EQ(error, ok ? "" : path + ": too large (limit 10000 bytes)") << size;
  }
}

TEST(KeyFile, QuotesOutsideTextSafely) {
  EXPECT_EQ(QuoteForMessage("abc"), "'abc'");
  EXPECT_EQ(QuoteForMessage("a'\\\x7F\xC1"), "'a\\x27\\x5C\\x7F\\xC1'");
  EXPECT_EQ(QuoteForMessage(std::string(50, 'z')), "'" + std::string(40, 'z') + "...'");
}

// A recording is written a line at a time: without its end line, a last line with no
// newline after it was cut off as it was written. A key file written by hand may end so.
TEST(KeyFile, TellsTheLastLineOfARecordingCutOffInside) {
  struct Case {
    const char* text;
    int cut_line;
  } cases[] = {
      {"0 down RETURN\n0 clock 5 5 5\n1 clock 35 3", 3},
      {"0 clock 5 5 5\n1 down 0x2", 2},
      {"0 down RETURN\n0 clock 5 5 5\n1 clock 35 3\n", 0},
      {"0 down RETURN\n5 down LEFT", 0},
  };
  for (const Case& c : cases) {
    KeyFile file;
    std::string error;
    ASSERT_TRUE(ParseKeyFile(c.text, "keys.txt", &file, &error)) << c.text << ": " << error;
    EXPECT_EQ(file.cut_line, c.cut_line) << c.text;
  }
}
