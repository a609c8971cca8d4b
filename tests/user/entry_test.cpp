// The entry point linked from pellux_afxmain into a program of its own, run as a process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell_quote.h"

namespace {

TEST(Entry, MainRunsTheApplicationAndReportsAMissingDisplay) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  FILE* out = popen((ShellQuote(MAIN_PROBE) + " 2>&1").c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, out) != nullptr) text += buffer;
  const int status = pclose(out);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(text.rfind("user_main_probe: cannot open a window: ", 0), 0u) << text;
}

}  // namespace
