// One argument as Windows writes it into a command line, so that splitting the line by
// Windows' rules gives it back unchanged: quoted when it is empty or holds a blank or a
// quote, with backslashes doubled where they come before a quote. The Linux entry point
// joins argv into the game's command line with it.
#pragma once

#include <string>

inline void AppendQuotedArg(const std::string& arg, std::string* line) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) {
    *line += arg;
    return;
  }
  *line += '"';
  size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    if (c == '"') slashes = slashes * 2 + 1;
    line->append(slashes, '\\');
    slashes = 0;
    *line += c;
  }
  line->append(slashes * 2, '\\');  // before the closing quote
  *line += '"';
}
