// The process entry point: as the framework's WinMain, it hands over to AfxWinMain.
#include <string>

#include "afx/winapp.h"
#include "win32api.h"

namespace {

// One argument as Windows writes it into a command line, so that splitting the line by
// Windows' rules gives it back unchanged: quoted when it is empty or holds a blank or a
// quote, with backslashes doubled where they come before a quote.
void AppendQuoted(const std::string& arg, std::string* line) {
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

}  // namespace

int main(int argc, char** argv) {
  AfxSetProgramPath(argc > 0 ? argv[0] : nullptr);
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    AppendQuoted(argv[i], &command_line);
  }
  return AfxWinMain(GetModuleHandleA(nullptr), nullptr, command_line.data(), SW_SHOWDEFAULT);
}
