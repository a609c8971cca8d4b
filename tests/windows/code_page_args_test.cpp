// Arguments that the ANSI code page cannot hold: the first one is found and shown with
// '?' for what the code page lacks, whatever the quoting, and the program's own name is
// never looked at.
#include <gtest/gtest.h>

#include <string>

#include "app/code_page_args.h"

namespace {

TEST(CodePageArgs, FindsTheFirstArgumentTheCodePageCannotHold) {
  struct Case {
    const wchar_t* command_line;
    unsigned code_page;
    const char* lost;
  };
  // clang-format off
  const Case cases[] = {
      {L"pellux.exe --record caf\u00E9.keys", 1252, ""},
      {L"pellux.exe --record c\u0153ur\u2013\u20AC.keys", 1252, ""},
      // 'ł' would arrive as 'l', the name of another file
      {L"pellux.exe --record z\u0142oto.keys", 1252, "z?oto.keys"},
      {L"pellux.exe --record \"\uAC8C\uC784 1.keys\"", 1252, "?? 1.keys"},
      {L"pellux.exe --record \"\uAC8C\uC784 1.keys\"", 949, ""},
      {L"pellux.exe --replay=\"x\\\\\" caf\u00E9 --record \u00E9\u0142", 1252, "\xE9?"},
      {L"pellux-sim.exe --keys a.keys --frames \"d\u00EEr\\\\\" --keys \u0142.keys", 1252, "?.keys"},
      {L"pellux-sim.exe --frames \u00E0\U0001F600", 949, "???"},  // an emoji is two units, two marks
      // the program's own folder is not an argument
      {L"\"C:\\\uAC8C\uC784 \u0142\\pellux.exe\" --record a.keys", 1252, ""},
      {L"C:\\\u0142\\pellux.exe --scale 2", 1252, ""},
      {L"\"C:\\Program Files\\pellux.exe\" --record \u0142.keys", 1252, "?.keys"},
      {L"pellux.exe", 1252, ""},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.command_line)) + " in " + std::to_string(c.code_page));
    EXPECT_EQ(ArgumentOutsideCodePage(c.command_line, c.code_page), c.lost);
  }
}

TEST(CodePageArgs, TheRefusalNamesTheArgumentAndTheCodePage) {
  EXPECT_EQ(OutsideCodePageError("z?oto.keys", 1252),
            "'z?oto.keys': has characters outside this system's code page (1252), shown as '?': only names in that "
            "code page can be opened");
}

}  // namespace
