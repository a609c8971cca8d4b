// pellux's command line: the split of the line into arguments and the options read from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SplitsAsWindowsProgramsDo) {
  struct Case {
    const char* line;
    Args args;
  };
  const Case cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"--scale 2", {"--scale", "2"}},
      {"  --help\t--version  ", {"--help", "--version"}},
      {"--record \"my replay.keys\"", {"--record", "my replay.keys"}},
      {"\"\"", {""}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"C:\\keys\\", {"C:\\keys\\"}},                     // backslashes alone are literal
      {"\"C:\\my keys\\\\\" x", {"C:\\my keys\\", "x"}},  // a pair before a quote is one
      {"a\\\"b", {"a\"b"}},                               // an odd one makes the quote literal
      {"a\\\\\\\"b", {"a\\\"b"}},
      {"\"open", {"open"}},  // an unclosed quote runs to the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.args) << "line: " << c.line;
  }
  EXPECT_EQ(SplitCommandLine(nullptr), Args{});
}

TEST(CommandLine, ReadsTheOptions) {
  struct Case {
    Args args;
    const char* scale_env;
    bool help, version;
    int scale;
    const char* record;
    const char* replay;
  };
  const Case cases[] = {
      {{}, nullptr, false, false, 0, "", ""},
      {{"--help"}, nullptr, true, false, 0, "", ""},
      {{"--version"}, nullptr, false, true, 0, "", ""},
      {{"--scale", "2"}, nullptr, false, false, 2, "", ""},
      {{"--scale=8"}, nullptr, false, false, 8, "", ""},
      {{"--scale", "01"}, nullptr, false, false, 1, "", ""},
      {{}, "3", false, false, 3, "", ""},
      {{}, "", false, false, 0, "", ""},                    // empty: as if unset
      {{"--scale", "2"}, "7", false, false, 2, "", ""},     // the option wins
      {{"--scale", "2"}, "junk", false, false, 2, "", ""},  // and the variable is not read
      {{"--record", "a.keys"}, nullptr, false, false, 0, "a.keys", ""},
      {{"--replay=b c.keys"}, nullptr, false, false, 0, "", "b c.keys"},
      {{"--record", "-"}, nullptr, false, false, 0, "-", ""},
      {{"--record=--odd"}, nullptr, false, false, 0, "--odd", ""},
      {{"--replay", "r.keys", "--scale", "4", "--help"}, nullptr, true, false, 4, "", "r.keys"},
      {{"--help"}, "9", true, false, 0, "", ""},  // a bad variable does not stop the help
      {{"--version"}, "junk", false, true, 0, "", ""},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& a : c.args) all += " [" + a + "]";
    SCOPED_TRACE("args:" + all);
    CGameOptions options;
    std::string error;
    ASSERT_TRUE(ParseGameOptions(c.args, c.scale_env, &options, &error)) << error;
    EXPECT_EQ(options.m_bHelp, c.help);
    EXPECT_EQ(options.m_bVersion, c.version);
    EXPECT_EQ(options.m_nScale, c.scale);
    EXPECT_EQ(options.m_strRecord, c.record);
    EXPECT_EQ(options.m_strReplay, c.replay);
  }
}

TEST(CommandLine, RefusesBadFormsWithOneLineNamingTheCulprit) {
  struct Case {
    Args args;
    const char* scale_env;
    const char* error;
  };
  const Case cases[] = {
      {{"--bogus"}, nullptr, "unknown option '--bogus' (pellux --help lists them)"},
      {{"-h"}, nullptr, "unknown option '-h' (pellux --help lists them)"},
      {{"--Help"}, nullptr, "unknown option '--Help' (pellux --help lists them)"},
      {{"game.keys"}, nullptr, "unexpected argument 'game.keys' (pellux takes options only)"},
      {{"--help=yes"}, nullptr, "--help takes no value"},
      {{"--scale"}, nullptr, "--scale needs a value (--scale N)"},
      {{"--scale", "--help"}, nullptr, "--scale needs a value (--scale N)"},
      {{"--scale", "0"}, nullptr, "--scale: '0' is not a whole number from 1 to 8"},
      {{"--scale", "9"}, nullptr, "--scale: '9' is not a whole number from 1 to 8"},
      {{"--scale", "-2"}, nullptr, "--scale: '-2' is not a whole number from 1 to 8"},
      {{"--scale", "1.5"}, nullptr, "--scale: '1.5' is not a whole number from 1 to 8"},
      {{"--scale", "2x"}, nullptr, "--scale: '2x' is not a whole number from 1 to 8"},
      {{"--scale", " 2"}, nullptr, "--scale: ' 2' is not a whole number from 1 to 8"},
      {{"--scale", "4294967298"}, nullptr, "--scale: '4294967298' is not a whole number from 1 to 8"},
      {{"--scale="}, nullptr, "--scale: '' is not a whole number from 1 to 8"},
      {{"--scale", "2", "--scale", "2"}, nullptr, "--scale is given twice"},
      {{}, "0", "PELLUX_SCALE: '0' is not a whole number from 1 to 8"},
      {{}, "two", "PELLUX_SCALE: 'two' is not a whole number from 1 to 8"},
      {{"--record"}, nullptr, "--record needs a value (--record FILE)"},
      {{"--record", "--scale", "2"}, nullptr, "--record needs a value (--record FILE)"},
      {{"--replay="}, nullptr, "--replay needs a file name"},
      {{"--record", "a", "--record", "b"}, nullptr, "--record is given twice"},
      {{"--record", "a", "--replay", "b"}, nullptr, "--record and --replay cannot be used together"},
      {{"--help", "--bogus"}, nullptr, "unknown option '--bogus' (pellux --help lists them)"},
      // Control bytes in what is quoted are spelled out: still one line, and no terminal
      // escape reaches the player's terminal. Backslashes and other scripts stay as typed.
      {{"--a\nb"}, nullptr, "unknown option '--a\\x0Ab' (pellux --help lists them)"},
      {{"\x1b]0;x\x07"}, nullptr, "unexpected argument '\\x1B]0;x\\x07' (pellux takes options only)"},
      {{"C:\\\xea\xb2\x8c\xec\x9e\x84"},
       nullptr,
       "unexpected argument 'C:\\\xea\xb2\x8c\xec\x9e\x84' (pellux takes options only)"},
      {{"--scale", "2\r"}, nullptr, "--scale: '2\\x0D' is not a whole number from 1 to 8"},
      {{},
       "\x7f"
       "1",
       "PELLUX_SCALE: '\\x7F1' is not a whole number from 1 to 8"},
  };
  for (const Case& c : cases) {
    std::string all;
    for (const std::string& a : c.args) all += " [" + a + "]";
    SCOPED_TRACE("args:" + all);
    CGameOptions options;
    options.m_nScale = 5;  // untouched on failure
    std::string error;
    EXPECT_FALSE(ParseGameOptions(c.args, c.scale_env, &options, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(options.m_nScale, 5);
  }
}

TEST(CommandLine, HelpListsEveryOptionAndTheControls) {
  const std::string usage = GameUsage();
  for (const char* word : {"--scale N", "--record FILE", "--replay FILE", "--help", "--version", "Enter", "arrow keys",
                           "Alt+F4", "PELLUX_SCALE"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  for (size_t at = 0, end; (end = usage.find('\n', at)) != std::string::npos; at = end + 1) {
    EXPECT_LE(end - at, 80u) << "a line wider than a terminal: " << usage.substr(at, end - at);
  }
  EXPECT_EQ(GameVersion().rfind("pellux 1.0.0", 0), 0u) << GameVersion();
}

}  // namespace
