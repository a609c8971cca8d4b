// The game's dialog as a window: its size and place, its caption and style, how it
// closes, and what happens when the template or the display is missing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "sdl_events.h"
#include "x11_window.h"
#include "test_dialog.h"

namespace {

class Dialog : public ::testing::Test {
 protected:
  void SetUp() override { UseOffscreenVideo(); }
};

TEST_F(Dialog, ClientAreaBecomesExactly400x300AndTheWindowStaysInPlace) {
  TestDialog dlg;
  std::string title;
  Uint32 flags = 0;
  RECT client_later{};
  dlg.on_init = [](TestDialog& d) { PushKey(d.SdlId(), SDLK_F1, true); };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return;
    title = SDL_GetWindowTitle(d.Sdl());
    flags = SDL_GetWindowFlags(d.Sdl());
    d.GetClientRect(&client_later);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);

  EXPECT_EQ(dlg.client_after.left, 0);
  EXPECT_EQ(dlg.client_after.top, 0);
  EXPECT_EQ(dlg.client_after.right, 400);
  EXPECT_EQ(dlg.client_after.bottom, 300);
  EXPECT_EQ(client_later.right, 400);
  EXPECT_EQ(client_later.bottom, 300);
  EXPECT_EQ(dlg.window_after.left, dlg.window_before.left);
  EXPECT_EQ(dlg.window_after.top, dlg.window_before.top);
  // The template's caption, UTF-16 made UTF-8; hidden while it initialises, then shown;
  // a fixed size.
  EXPECT_EQ(title, "Pellux 1.0 BETA");
  EXPECT_TRUE(dlg.hidden_during_init);
  EXPECT_TRUE(flags & SDL_WINDOW_SHOWN);
  EXPECT_FALSE(flags & SDL_WINDOW_RESIZABLE);
  EXPECT_FALSE(flags & SDL_WINDOW_BORDERLESS);
  EXPECT_EQ(dlg.destroys, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Dialog, WindowManagerCloseRequestsEndItAsCancel) {
  struct Case {
    const char* name;
    void (*close)(Uint32 window);
  };
  const Case cases[] = {
      {"close box", [](Uint32 w) { PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE); }},
      {"quit", [](Uint32) { PushQuit(); }},
      {"both, as SDL sends them",
       [](Uint32 w) {
         PushWindowEvent(w, SDL_WINDOWEVENT_CLOSE);
         PushQuit();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDialog dlg;
    dlg.on_init = [&](TestDialog& d) { c.close(d.SdlId()); };
    EXPECT_EQ(dlg.RunModal(), IDCANCEL);
    EXPECT_EQ(dlg.cancels, 1);
    EXPECT_EQ(dlg.oks, 0);
    EXPECT_EQ(dlg.destroys, 1);
  }
}

TEST_F(Dialog, IconsAndDragIconGoThroughTheWindow) {
  TestDialog dlg;
  ASSERT_NE(dlg.m_hIcon, nullptr);
  LRESULT big_now = 0, drag = 0;
  dlg.on_init = [&](TestDialog& d) {
    big_now = SendMessageA(d.m_hWnd, WM_GETICON, ICON_BIG, 0);
    drag = SendMessageA(d.m_hWnd, WM_QUERYDRAGICON, 0, 0);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_EQ(dlg.big_icon_before, 0);  // no icon before the first WM_SETICON
  EXPECT_EQ(dlg.small_icon_before, 0);
  EXPECT_EQ(big_now, reinterpret_cast<LRESULT>(dlg.m_hIcon));
  EXPECT_EQ(drag, reinterpret_cast<LRESULT>(dlg.m_hIcon));  // the message map's handle result
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

// Window handles and GDI handles are apart: a window passed as a GDI object is none, and
// no GDI call reaches an object through it.
TEST_F(Dialog, AWindowHandleIsNoGdiObject) {
  TestDialog dlg;
  DWORD type = ~0u;
  HGDIOBJ selected = nullptr;
  BOOL deleted = TRUE;
  dlg.on_init = [&](TestDialog& d) {
    type = GetObjectType(d.m_hWnd);
    HDC dc = CreateCompatibleDC(nullptr);
    selected = SelectObject(dc, d.m_hWnd);
    deleted = DeleteObject(d.m_hWnd);
    DeleteDC(dc);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_EQ(type, 0u);
  EXPECT_EQ(selected, nullptr);
  EXPECT_FALSE(deleted);
}

TEST_F(Dialog, PaintMessagesComeOnExposeAndEndThePaint) {
  TestDialog dlg;
  int paints_at_key = -1;
  dlg.on_init = [](TestDialog& d) {
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_EXPOSED);
    PushKey(d.SdlId(), SDLK_F2, true);
  };
  std::thread closer;
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message == WM_KEYDOWN) paints_at_key = d.paints;  // WM_PAINT waits for an empty queue
    if (msg.message != WM_PAINT) return;
    // Another expose after the first paint brings a second one. The close comes a while
    // after that, into a queue left empty: a valid window waits without painting.
    if (d.paints == 0) {
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_EXPOSED);
    } else if (!closer.joinable()) {
      closer = std::thread([id = d.SdlId()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);
      });
    }
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  if (closer.joinable()) closer.join();
  EXPECT_EQ(paints_at_key, 0);
  // Each paint validated the window: exactly one paint per expose, no paint loop.
  EXPECT_EQ(dlg.paints, 2);
}

// Without a window: no display is up, so a GetMessageA with nothing left to take fails.
TEST(MessageQueue, QuitIsTakenOnceAndPostedMessagesStillCome) {
  PostQuitMessage(7);
  MSG msg{};
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 1, 2));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
  // A window that does not exist takes nothing, and says so.
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(0x5EED), WM_USER + 2, 0, 0));
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);  // not the quit again, nor the refused post
}

// A filter takes the oldest message inside its range, both ends included, and leaves the
// rest queued; the quit comes only to a range that holds WM_QUIT.
TEST(MessageQueue, AFilterTakesTheOldestMessageInItsRangeBothEndsIncluded) {
  for (UINT message : {WM_USER + 1, WM_USER + 2, WM_USER + 3}) ASSERT_TRUE(PostMessageA(nullptr, message, 0, 0));
  PostQuitMessage(3);
  struct Case {
    UINT first, last;
    BOOL result;
    UINT message;
  };
  const Case cases[] = {
      {WM_USER + 3, WM_USER + 3, TRUE, WM_USER + 3},  // a range of one
      {WM_USER + 2, WM_USER + 9, TRUE, WM_USER + 2},  // its low end
      {WM_USER, WM_USER + 1, TRUE, WM_USER + 1},      // its high end
      {WM_USER, WM_USER + 9, -1, 0},                  // nothing left there; the quit is outside
      {WM_QUIT, WM_QUIT, FALSE, WM_QUIT},
  };
  for (const Case& c : cases) {
    MSG msg{};
    EXPECT_EQ(GetMessageA(&msg, nullptr, c.first, c.last), c.result) << std::hex << c.first << ".." << c.last;
    if (c.result != -1) {
      EXPECT_EQ(msg.message, c.message) << std::hex << c.first << ".." << c.last;
    }
  }
}

TEST_F(Dialog, APostFromAnotherThreadEndsTheWindowThreadsWait) {
  // Ten round trips to a thread of its own; a wait that only its one-second backstop
  // ended would take a second each, and the watchdog (five seconds) would end it first.
  TestDialog dlg;
  std::atomic<int> got{0};
  std::thread poster;
  dlg.on_init = [&](TestDialog& d) {
    poster = std::thread([hwnd = d.m_hWnd, &got] {
      for (int i = 0; i < 10; ++i) {
        PostMessageA(hwnd, WM_USER + 1, i, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (got <= i && std::chrono::steady_clock::now() < end)
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message == WM_USER + 1 && ++got == 10) PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  poster.join();
  EXPECT_EQ(got, 10);
}

// The text FormatMessageA gives for the calling thread's last error.
std::string LastErrorText() {
  char text[256];
  const DWORD code = GetLastError();
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, 0, text, sizeof text, nullptr) == 0) return "";
  return text;
}

TEST_F(Dialog, MissingOrBrokenTemplateFailsWithAReason) {
  TestDialog missing(999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_NE(std::string(AfxGetDialogError()).find("999"), std::string::npos);
  EXPECT_EQ(missing.destroys, 0);

  // A template outside every module's resources: its end cannot be known, so none of it
  // is read.
  const BYTE truncated[] = {1, 0, 0xFF, 0xFF, 0, 0};
  SetLastError(0);
  EXPECT_EQ(CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(truncated), nullptr, nullptr, 0),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_NE(LastErrorText().find("module"), std::string::npos);
}

TEST_F(Dialog, NoDisplayMakesDoModalFailWithSdlsReason) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  TestDialog dlg;
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_NE(std::string(AfxGetDialogError()).find("no-such-driver"), std::string::npos) << AfxGetDialogError();
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_AVAILABLE));
  EXPECT_EQ(LastErrorText(), AfxGetDialogError());
  EXPECT_EQ(dlg.destroys, 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);

  // The same dialog opens once there is a display again, and the reason is gone.
  UseOffscreenVideo();
  dlg.on_init = [](TestDialog& d) { PushQuit(), (void)d; };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_STREQ(AfxGetDialogError(), "");
}

// What the window asks the window manager for, from its style: the game's dialog gets a
// close box and no minimise or maximise box.
TEST(FrameWish, OnlyTheBoxesTheStyleNames) {
  struct Case {
    const char* name;
    DWORD style;
    FrameWish wish;  // title, menu, close, minimize, maximize, resize
  };
  const DWORD game = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  const Case cases[] = {
      {"the game's dialog", game, {true, true, true, false, false, false}},
      {"with both boxes", game | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, {true, true, true, true, true, false}},
      {"a sizing border", game | WS_THICKFRAME, {true, true, true, false, false, true}},
      {"a caption without a menu", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, {true, false, false, false, false, false}},
      {"no caption", WS_POPUP | WS_SYSMENU | WS_MAXIMIZEBOX, {false, false, false, false, false, false}},
  };
  for (const Case& c : cases) {
    const FrameWish got = FrameWishOf(c.style);
    EXPECT_EQ(got.title, c.wish.title) << c.name;
    EXPECT_EQ(got.menu, c.wish.menu) << c.name;
    EXPECT_EQ(got.close, c.wish.close) << c.name;
    EXPECT_EQ(got.minimize, c.wish.minimize) << c.name;
    EXPECT_EQ(got.maximize, c.wish.maximize) << c.name;
    EXPECT_EQ(got.resize, c.wish.resize) << c.name;
  }
}

}  // namespace
