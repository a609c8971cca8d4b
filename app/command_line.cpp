#include "app/command_line.h"

#include <cstddef>
#include <cstring>

#include "error_line.h"

#ifndef PELLUX_VERSION
#define PELLUX_VERSION "1.0.0"
#endif
#ifndef PELLUX_COMMIT
#define PELLUX_COMMIT ""
#endif

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A whole number from kMinScale to kMaxScale, digits only.
bool ParseScale(const std::string& text, int* scale) {
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < kMinScale || value > kMaxScale) return false;
  *scale = value;
  return true;
}

// A word as the player typed it, in quotes, but with its control bytes (a line end, a
// terminal's escape) written as \xNN: a refusal stays one line that only says what it says.
// Backslashes and the bytes of other scripts stay as they are, so a Windows path or a
// Korean name reads as typed.
std::string Quoted(const std::string& text) { return "'" + OneLine(text) + "'"; }

std::string BadScale(const std::string& where, const std::string& text) {
  return where + ": " + Quoted(text) + " is not a whole number from " + std::to_string(kMinScale) + " to " +
         std::to_string(kMaxScale);
}

// The options that take a value, and where each one puts it.
struct ValueOption {
  const char* name;
  std::string CGameOptions::*file;  // NULL for --scale
};

const ValueOption kValueOptions[] = {
    {"--scale", nullptr},
    {"--record", &CGameOptions::m_strRecord},
    {"--replay", &CGameOptions::m_strReplay},
};

struct FlagOption {
  const char* name;
  bool CGameOptions::*flag;
};

const FlagOption kFlagOptions[] = {
    {"--help", &CGameOptions::m_bHelp},
    {"--version", &CGameOptions::m_bVersion},
};

}  // namespace

std::vector<std::string> SplitCommandLine(const char* line) {
  std::vector<std::string> args;
  if (line == nullptr) return args;
  const char* p = line;
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (*p == '\0') return args;
    std::string arg;
    bool quoted = false;
    while (*p != '\0' && (quoted || !IsBlank(*p))) {
      if (*p == '\\') {
        size_t slashes = 0;
        while (*p == '\\') ++slashes, ++p;
        if (*p == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) arg += *p++;  // an escaped quote; the group goes on
        } else {
          arg.append(slashes, '\\');
        }
        continue;
      }
      if (*p == '"') {
        if (quoted && p[1] == '"') {
          arg += '"';
          p += 2;
        } else {
          quoted = !quoted;
          ++p;
        }
        continue;
      }
      arg += *p++;
    }
    args.push_back(arg);
  }
}

bool ParseGameOptions(const std::vector<std::string>& args, const char* scale_env, CGameOptions* out,
                      std::string* error) {
  CGameOptions options;
  bool scale_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t equals = arg.find('=');
    const std::string name = arg.rfind("--", 0) == 0 ? arg.substr(0, equals) : arg;
    bool known = false;
    for (const FlagOption& flag : kFlagOptions) {
      if (name != flag.name) continue;
      known = true;
      if (equals != std::string::npos) return *error = name + " takes no value", false;
      options.*flag.flag = true;
    }
    for (const ValueOption& option : kValueOptions) {
      if (name != option.name) continue;
      known = true;
      std::string value;
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        // A next word that looks like an option is taken as a forgotten value, not as a
        // file name: "--record --scale 2" must not record into a file named "--scale".
        value = args[++i];
      } else {
        return *error = name + " needs a value (" + name + (option.file ? " FILE)" : " N)"), false;
      }
      if (option.file == nullptr) {
        if (scale_given) return *error = name + " is given twice", false;
        if (!ParseScale(value, &options.m_nScale)) return *error = BadScale(name, value), false;
        scale_given = true;
      } else {
        std::string& file = options.*option.file;
        if (!file.empty()) return *error = name + " is given twice", false;
        if (value.empty()) return *error = name + " needs a file name", false;
        file = value;
      }
    }
    if (known) continue;
    if (arg.rfind("-", 0) == 0) return *error = "unknown option " + Quoted(arg) + " (pellux --help lists them)", false;
    return *error = "unexpected argument " + Quoted(arg) + " (pellux takes options only)", false;
  }
  if (!options.m_strRecord.empty() && !options.m_strReplay.empty()) {
    return *error = "--record and --replay cannot be used together", false;
  }
  // The environment is read only for a game that runs: a stale PELLUX_SCALE must not keep
  // --help or --version from saying what they say.
  const bool runs = !options.m_bHelp && !options.m_bVersion;
  if (runs && !scale_given && scale_env != nullptr && *scale_env != '\0' && !ParseScale(scale_env, &options.m_nScale)) {
    return *error = BadScale("PELLUX_SCALE", scale_env), false;
  }
  *out = options;
  return true;
}

std::string GameUsage() {
  return "Usage: pellux [--scale N] [--record FILE | --replay FILE]\n"
         "       pellux --help | --version\n"
         "\n"
         "Steer a ship through the bullets that fly in from the edges of the field, for as\n"
         "long as you can. One hit ends the game.\n"
         "\n"
         "Controls:\n"
         "  Enter          start a game; after a hit, deal a fresh field\n"
         "  arrow keys     steer the ship (two at once move diagonally); the keypad's\n"
         "                 arrows too, with Num Lock off\n"
         "  Alt+F4         quit (as does the window's close box)\n"
         "\n"
         "Options:\n"
         "  --scale N      show the 400 x 300 field N times larger (N from 1 to 8), each\n"
         "                 pixel a block of N x N; by default from PELLUX_SCALE, else from\n"
         "                 the screen's dots per inch (2 at 192 dpi, 1 at 96)\n"
         "  --record FILE  write the keys of the session to FILE, a key file that\n"
         "                 pellux-sim and --replay play back\n"
         "  --replay FILE  play a recording made by --record back in the window\n"
         "  --help         print this help and exit\n"
         "  --version      print the version and exit\n"
         "--NAME=VALUE works as well as --NAME VALUE, and is the way to give a value\n"
         "that begins with --.\n"
         "\n"
         "Exit status: 0 when the window is closed, 1 when no window could be opened\n"
         "(or the display was lost or refused the game a request, a recording could\n"
         "not be written whole or holds no tick, or a replay went astray), 2 for a bad\n"
         "option, a --record FILE that cannot be made or a --replay FILE that is not a\n"
         "whole recording.\n";
}

std::string ProgramVersion(const char* program) {
  std::string text = std::string(program) + " " PELLUX_VERSION;
  if (std::strlen(PELLUX_COMMIT) > 0) text += " (commit " PELLUX_COMMIT ")";
  return text + "\n";
}

std::string GameVersion() { return ProgramVersion("pellux"); }
