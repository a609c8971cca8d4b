#include "error_line.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

std::string OneLine(const std::string& line) {
  std::string out;
  out.reserve(line.size());
  for (unsigned char c : line) {
    if (c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    out += hex;
  }
  return out;
}

void PrintErrorLine(const std::string& message) {
  // A file name may hold any byte but the slash and NUL: a line end in one would split
  // the message, a terminal's escape in one would work on the terminal.
  const std::string line = OneLine(message);
#ifdef _WIN32
  HANDLE console = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (console != INVALID_HANDLE_VALUE && console != nullptr && GetConsoleMode(console, &mode)) {
    const std::string text = line + "\n";
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
    if (n > 0) {
      std::wstring wide(static_cast<size_t>(n), L'\0');
      MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), n);
      std::fflush(stderr);  // anything written before stays before
      DWORD written = 0;
      if (WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr)) return;
    }
  }
#endif
  std::fprintf(stderr, "%s\n", line.c_str());
}
