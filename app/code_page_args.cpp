#include "app/code_page_args.h"

#include <windows.h>

#include <vector>

#include "app/command_line.h"

namespace {

std::string Convert(const wchar_t* text, int size, unsigned code_page, BOOL* lost) {
  if (size == 0) return {};
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL* used = code_page == CP_UTF8 ? nullptr : lost;
  const int n = WideCharToMultiByte(code_page, flags, text, size, nullptr, 0, nullptr, used);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, flags, text, size, out.data(), n, nullptr, used);
  return out;
}

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
  return out;
}

// Past the program's name, which the system splits off by its own rule: quotes group,
// nothing escapes.
const wchar_t* SkipProgramName(const wchar_t* p) {
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  return p;
}

}  // namespace

std::string ArgumentOutsideCodePage(const wchar_t* command_line, unsigned code_page) {
  if (command_line == nullptr) return {};
  const wchar_t* rest = SkipProgramName(command_line);
  const int size = static_cast<int>(wcslen(rest));
  BOOL lost = FALSE;
  Convert(rest, size, code_page, &lost);
  if (!lost) return {};
  // Split in UTF-8, which keeps every character and whose blanks, quotes and backslashes
  // are the ASCII ones the splitter looks for, then try each argument alone.
  for (const std::string& argument : SplitCommandLine(Convert(rest, size, CP_UTF8, nullptr).c_str())) {
    const std::wstring wide = Widen(argument);
    BOOL missing = FALSE;
    std::string shown = Convert(wide.data(), static_cast<int>(wide.size()), code_page, &missing);
    if (missing) return shown;
  }
  return {};
}

std::string OutsideCodePageError(const std::string& argument, unsigned code_page) {
  return "'" + argument + "': has characters outside this system's code page (" + std::to_string(code_page) +
         "), shown as '?': only names in that code page can be opened";
}

std::string TextInCodePage(const std::string& utf8, unsigned code_page) {
  const std::wstring wide = Widen(utf8);
  return Convert(wide.data(), static_cast<int>(wide.size()), code_page, nullptr);
}

std::string CommandLineRefusal() {
  const unsigned code_page = GetACP();
  const std::string lost = ArgumentOutsideCodePage(GetCommandLineW(), code_page);
  return lost.empty() ? std::string() : OutsideCodePageError(lost, code_page);
}
