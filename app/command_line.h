// pellux's command line: the options a player can give, parsed before any window or
// display is touched. Plain C++ over the command-line string the framework hands the
// application, the same on Linux and on Windows.
#pragma once

#include <string>
#include <vector>

constexpr int kMinScale = 1;
constexpr int kMaxScale = 8;

struct CGameOptions {
  bool m_bHelp = false;
  bool m_bVersion = false;
  int m_nScale = 0;         // kMinScale to kMaxScale; 0 when neither --scale nor PELLUX_SCALE says
  std::string m_strRecord;  // --record FILE: the file a recording goes to; empty when not asked
  std::string m_strReplay;  // --replay FILE: the key file to play back; empty when not asked
};

// Splits a command line into arguments by the rules Windows programs follow: blanks
// separate, double quotes group (a doubled quote inside quotes is one quote), and
// backslashes are literal except before a quote, where each pair is one backslash and an
// odd one makes the quote literal.
std::vector<std::string> SplitCommandLine(const char* line);

// Parses the arguments after the program's name; scale_env is PELLUX_SCALE's value or
// NULL. --scale wins over PELLUX_SCALE, and an empty PELLUX_SCALE counts as unset.
// False, with one line naming the culprit in *error (no trailing newline; the words
// quoted from the arguments or the variable show their control bytes as \xNN), for an
// unknown option, a missing or malformed value, an option given twice, or --record with
// --replay.
bool ParseGameOptions(const std::vector<std::string>& args, const char* scale_env, CGameOptions* out,
                      std::string* error);

// The texts --help and --version print, each ending in a newline.
std::string GameUsage();
std::string GameVersion();

// The --version line of a program of this build ("pellux-sim 1.0.0 (commit ...)").
std::string ProgramVersion(const char* program);
