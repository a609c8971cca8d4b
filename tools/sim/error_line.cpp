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

#ifdef _WIN32
std::string TextInCodePage(const std::string& utf8, unsigned code_page) {
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  // No best fit: a character the code page lacks is a mark, never a look-alike.
  const int m = WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return std::string();
  std::string text(static_cast<size_t>(m), '\0');
  WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, wide.data(), n, text.data(), m, nullptr, nullptr);
  return text;
}

std::string SystemText(const std::string& utf8) { return TextInCodePage(utf8, GetACP()); }
#else
std::string SystemText(const std::string& utf8) { return utf8; }
#endif
