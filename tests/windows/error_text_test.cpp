// A state summary in a message line: its Korean texts in the system's code page, as the
// file name before them is, so that the line reads in one encoding.
#include <gtest/gtest.h>

#include <string>

#include "app/code_page_args.h"

namespace {

TEST(ErrorText, ASummaryIsInTheCodePageOfTheLine) {
  // "0.99초" and "총알:50", as a summary holds them
  const std::string summary = "time=\"0.99\xEC\xB4\x88\" count=\"\xEC\xB4\x9D\xEC\x95\x8C:50\"";
  struct Case {
    unsigned code_page;
    std::string text;
  } cases[] = {
      {949, "time=\"0.99\xC3\xCA\" count=\"\xC3\xD1\xBE\xCB:50\""},
      {1252, "time=\"0.99?\" count=\"??:50\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextInCodePage(summary, c.code_page), c.text) << c.code_page;
  }
  EXPECT_EQ(TextInCodePage("", 949), "");
}

}  // namespace
