// Tests that run a program through the shell quote its path and arguments: a checkout's
// path may hold spaces or quotes.
#pragma once

#include <string>

inline std::string ShellQuote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
