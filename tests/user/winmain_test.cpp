// AfxWinMain as the program's start and end: the exit status and the one line on stderr.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "sdl_events.h"
#include "test_dialog.h"

namespace {

class DialogApp : public CWinApp {
 public:
  explicit DialogApp(UINT nIDTemplate) : m_nIDTemplate(nIDTemplate) {}

  BOOL InitInstance() override {
    TestDialog dlg(m_nIDTemplate);
    m_pMainWnd = &dlg;
    dlg.on_init = [](TestDialog& d) { PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE); };
    m_nResult = dlg.DoModal();
    return FALSE;
  }

  INT_PTR m_nResult = 0;

 private:
  UINT m_nIDTemplate;
};

TEST(WinMain, ExitStatusAndMessageSayWhetherTheWindowOpened) {
  struct Case {
    const char* name;
    const char* driver;
    UINT dialog;
    int status;
    std::string message;  // the start of stderr; empty: nothing at all
  };
  const Case cases[] = {
      {"normal close", "offscreen", IDD_GAME, 0, ""},
      {"no display", "no-such-driver", IDD_GAME, 1, "pellux: cannot open a window: "},
      {"no template", "offscreen", 999, 1, "pellux: cannot open a window: there is no dialog template 999\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setenv("SDL_VIDEODRIVER", c.driver, 1);
    AfxSetProgramPath("/usr/games/pellux");
    DialogApp app(c.dialog);
    ASSERT_EQ(AfxGetApp(), &app);
    testing::internal::CaptureStderr();
    const int status = AfxWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(app.m_pMainWnd, nullptr);  // the dialog is gone; no dangling pointer
    if (c.message.empty()) {
      EXPECT_EQ(err, "");
      EXPECT_EQ(app.m_nResult, IDCANCEL);
    } else {
      EXPECT_EQ(err.rfind(c.message, 0), 0u) << err;
      EXPECT_GT(err.size(), c.message.size() - 1);  // a reason follows
      EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line";
      EXPECT_EQ(app.m_nResult, -1);
    }
    EXPECT_STREQ(app.m_pszExeName, "pellux");
  }
}

// An application that goes on to the message loop.
class LoopApp : public CWinApp {
 public:
  BOOL InitInstance() override { return TRUE; }
  int ExitInstance() override { return 5; }
};

TEST(WinMain, TheLoopEndsOnAQuitAndWhenNothingCanArrive) {
  AfxSetProgramPath("pellux");
  {
    LoopApp app;
    PostQuitMessage(0);
    EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 5);
  }
  {
    LoopApp app;  // no window and no display: GetMessageA fails, and the loop must not ask again
    EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 5);
  }
}

// SIGINT and SIGTERM caught before the window layer starts: each one a close, taken once;
// handed over, the default action is back and neither signal is left blocked.
TEST(QuitSignals, EachCaughtSignalIsTakenOnceThenHandedOver) {
  struct sigaction before = {};
  sigaction(SIGTERM, nullptr, &before);
  if (before.sa_handler != SIG_DFL) GTEST_SKIP() << "SIGTERM was not left to its default";
  Win32CatchQuitSignals();
  EXPECT_FALSE(Win32TakeQuitSignal());
  for (int sig : {SIGTERM, SIGINT}) {
    raise(sig);
    EXPECT_TRUE(Win32TakeQuitSignal()) << sig;
    EXPECT_FALSE(Win32TakeQuitSignal()) << sig << ": one signal, one close";
  }
  Win32HandOverQuitSignals([] {});
  struct sigaction after = {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  EXPECT_FALSE(sigismember(&blocked, SIGTERM));
  EXPECT_FALSE(sigismember(&blocked, SIGINT));
}

TEST(WinMain, WithoutAnApplicationObjectTheProgramFails) {
  AfxSetProgramPath("pellux");
  ASSERT_EQ(AfxGetApp(), nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(AfxWinMain(nullptr, nullptr, nullptr, SW_SHOWDEFAULT), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("pellux: "), std::string::npos);
}

}  // namespace
