// The process entry point: as the framework's WinMain, it hands over to AfxWinMain.
#include <string>

#include "afx/winapp.h"
#include "afx/wnd/quoted_arg.h"
#include "win32api.h"

int main(int argc, char** argv) {
  Win32OpenStandardFiles();
  Win32CatchQuitSignals();
  AfxSetProgramPath(argc > 0 ? argv[0] : nullptr);
  std::string command_line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    AppendQuotedArg(argv[i], &command_line);
  }
  return AfxWinMain(GetModuleHandleA(nullptr), nullptr, command_line.data(), SW_SHOWDEFAULT);
}
