#include "error_line.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

void PrintErrorLine(const std::string& line) {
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
