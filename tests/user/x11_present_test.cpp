// The window's frames on a real X server of the test's own (Xvfb at scale 1, with shared
// memory, as the game runs on a desktop): what a drawing thread copies onto the window's
// DC is what the screen shows, pixel for pixel, a resize keeps both the pixels and the
// way they reach the screen, and a closed window gives back its connection, its shared
// memory and its threads.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>

#include "sdl_events.h"
#include "test_dialog.h"

// Last: Xlib's macros (None, Bool, Status) would rename what the headers above declare.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

COLORREF First(int x, int y) { return RGB(x * 7 + y, y * 3 + 1, (x ^ y) & 0xFF); }
COLORREF Second(int x, int y) { return RGB(255 - y % 256, x % 256, 90); }
constexpr COLORREF kDialogFace = RGB(0xF0, 0xF0, 0xF0);  // what a grown client area starts as

// A private Xvfb for the fixture's tests; skips them where Xvfb is not installed.
class X11Present : public ::testing::Test {
 protected:
  void SetUp() override {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = fork();
    ASSERT_GE(xvfb_, 0);
    if (xvfb_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
             nullptr);
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd wait = {fds[0], POLLIN, 0};
    char c;
    while (poll(&wait, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "no Xvfb to run on";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("PELLUX_SCALE", "1", 1);
  }
  void TearDown() override {
    unsetenv("PELLUX_SCALE");
    unsetenv("SDL_VIDEODRIVER");
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      waitpid(xvfb_, nullptr, 0);
    }
  }

  pid_t xvfb_ = -1;
  std::string display_;
};

// Copies a width x height picture of f onto the window's DC from a thread of its own, as
// the game's tick does: a 24-bit frame widened by the copy.
template <class F>
bool DrawFrame(HWND hwnd, int width, int height, F f) {
  bool ok = false;
  std::thread tick([&] {
    BITMAPINFO info = {};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC frame = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(frame, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(frame, bitmap);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) SetPixel(frame, x, y, f(x, y));
    if (HDC dc = GetDC(hwnd)) {
      ok = BitBlt(dc, 0, 0, width, height, frame, 0, 0, SRCCOPY) != FALSE;
      ok = ReleaseDC(hwnd, dc) == 1 && ok;
    }
    SelectObject(frame, previous);
    DeleteObject(bitmap);
    DeleteDC(frame);
  });
  tick.join();
  return ok;
}

// The pixels of the window's width x height top-left part that differ from f; -1 when it
// cannot be read.
template <class F>
long ScreenMismatches(Display* display, Window window, int width, int height, F f) {
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return -1;
  long wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      wrong += RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF) != f(x, y);
    }
  }
  XDestroyImage(image);
  return wrong;
}

// Draws f until the screen shows it (the first puts may reach a window not yet mapped).
template <class F>
long DrawUntilShown(HWND hwnd, Display* display, Window window, int width, int height, F f) {
  long wrong = -1;
  for (auto deadline = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < deadline;) {
    if (!DrawFrame(hwnd, width, height, f)) return -1;
    XSync(display, False);
    if ((wrong = ScreenMismatches(display, window, width, height, f)) == 0) break;
    std::this_thread::sleep_for(20ms);
  }
  return wrong;
}

TEST_F(X11Present, TheScreenShowsTheDcExactlyAlsoAfterAResize) {
  Display* display = XOpenDisplay(display_.c_str());
  ASSERT_NE(display, nullptr);
  TestDialog dlg;
  long first_wrong = -2, second_wrong = -2;
  COLORREF kept = 0, grown = 0;
  RECT client{};
  dlg.on_init = [](TestDialog& d) { PushKey(d.SdlId(), SDLK_F1, true); };  // once shown
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(d.Sdl(), &info));
    const Window window = info.info.x11.window;
    first_wrong = DrawUntilShown(d.m_hWnd, display, window, 400, 300, First);

    // 20 x 10 pixels larger: the old frame stays at the top left, the new part is the face.
    RECT outer{};
    d.GetWindowRect(&outer);
    d.SetWindowPos(nullptr, 0, 0, outer.right - outer.left + 20, outer.bottom - outer.top + 10,
                   SWP_NOMOVE | SWP_NOZORDER);
    d.GetClientRect(&client);
    HDC dc = ::GetDC(d.m_hWnd);
    kept = GetPixel(dc, 399, 299);
    grown = GetPixel(dc, 419, 309);
    ::ReleaseDC(d.m_hWnd, dc);
    second_wrong = DrawUntilShown(d.m_hWnd, display, window, 420, 310, Second);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  XCloseDisplay(display);
  EXPECT_EQ(first_wrong, 0);
  EXPECT_EQ(client.right, 420);
  EXPECT_EQ(client.bottom, 310);
  EXPECT_EQ(kept, First(399, 299));
  EXPECT_EQ(grown, kDialogFace);
  EXPECT_EQ(second_wrong, 0);
}

// What the process holds that a window could leave behind: open descriptors (the X
// connections among them), threads, and attached shared-memory segments.
struct Held {
  int fds = 0, threads = 0, segments = 0;
  std::string what;  // what each descriptor is open on, for a failure's message
  bool operator==(const Held& o) const { return fds == o.fds && threads == o.threads && segments == o.segments; }
};
int Entries(const char* dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}
Held HeldNow() {
  Held held;
  held.fds = Entries("/proc/self/fd");
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored))
    held.what += " " + entry.path().filename().string() + "=" + std::filesystem::read_symlink(entry, ignored).string();
  held.threads = Entries("/proc/self/task");
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) held.segments += line.find("SYSV") != std::string::npos;
  return held;
}
std::ostream& operator<<(std::ostream& out, const Held& h) {
  return out << h.fds << " descriptors, " << h.threads << " threads, " << h.segments << " segments (" << h.what << " )";
}

// One window's life as the game's: shown, drawn (through shared memory), resized, drawn
// again, closed.
void OpenDrawResizeClose() {
  TestDialog dlg;
  dlg.on_init = [](TestDialog& d) { PushKey(d.SdlId(), SDLK_F1, true); };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_F1) return;
    EXPECT_TRUE(DrawFrame(d.m_hWnd, 400, 300, First));
    RECT outer{};
    d.GetWindowRect(&outer);
    d.SetWindowPos(nullptr, 0, 0, outer.right - outer.left + 20, outer.bottom - outer.top + 10,
                   SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(DrawFrame(d.m_hWnd, 420, 310, Second));
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
}

// What the process holds once it stops changing: a descriptor open for a moment on some
// other thread of the process is none a window left behind.
Held SteadyHeld() {
  Held last = HeldNow();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(20ms);
    const Held now = HeldNow();
    if (now == last) return now;
    last = now;
  }
  return last;
}

TEST_F(X11Present, WindowsOpenedAndClosedLeaveNothingHeld) {
  OpenDrawResizeClose();  // the first window starts what stays for the process (SDL's video)
  const Held before = SteadyHeld();
  for (int i = 0; i < 20; ++i) OpenDrawResizeClose();
  EXPECT_EQ(SteadyHeld(), before);
}

}  // namespace
