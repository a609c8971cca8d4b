// Windows only. A program of narrow strings gets its command line in the system's ANSI
// code page, in which a character the code page lacks arrives as '?' or as a look-alike
// ('ł' as 'l'): a file name then names no file, or another one that may be there. Such
// an argument is refused before anything is opened.
#pragma once

#include <string>

// The first argument after the program's name in command_line (as GetCommandLineW gives
// it) that code_page cannot hold, each character it lacks shown as '?'; empty when every
// argument fits. The program's own name is not looked at: it is never opened by name.
std::string ArgumentOutsideCodePage(const wchar_t* command_line, unsigned code_page);

// The refusal for such an argument, without the program's name.
std::string OutsideCodePageError(const std::string& argument, unsigned code_page);

// A UTF-8 text (a state summary, whose texts are Korean) in code_page, each character it
// lacks shown as '?': for a message line whose file name is in that code page.
std::string TextInCodePage(const std::string& utf8, unsigned code_page);

// The two above on this program's own command line and the system's code page: the
// refusal for its first argument outside it, empty when every argument fits.
std::string CommandLineRefusal();
