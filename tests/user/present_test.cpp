// The window's device contexts: drawing from another thread without the window's
// thread, presents to the window surface, exposes, and paints on a copy.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>
#include <string>
#include <utility>

#include "present_scale.h"
#include "sdl_events.h"
#include "test_dialog.h"

namespace {

using namespace std::chrono_literals;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Present : public ::testing::Test {
 protected:
  void SetUp() override { UseOffscreenVideo(); }
};

// Draws one pixel through GetDC/ReleaseDC, as a timer tick would.
bool DrawThroughWindowDc(HWND hwnd, int x, int y, COLORREF color) {
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return false;
  SetPixel(dc, x, y, color);
  return ReleaseDC(hwnd, dc) == 1;
}

COLORREF WindowDcPixel(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  if (dc == nullptr) return CLR_INVALID;
  const COLORREF color = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return color;
}

COLORREF SurfacePixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return CLR_INVALID;
  const Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
  Uint8 r, g, b;
  SDL_GetRGB(pixel, surface->format, &r, &g, &b);
  return RGB(r, g, b);
}

void DamageSurfacePixel(SDL_Window* window, int x, int y) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] = 0;
}

TEST_F(Present, OtherThreadsDrawWithoutTheWindowThreadAndOwnTheirDc) {
  TestDialog dlg;
  bool drawn = false;
  int foreign_release = -1, own_release = -1;
  dlg.on_init = [&](TestDialog& d) {
    // The window's thread is busy here and pumps nothing: the drawing thread must not need it.
    const HWND hwnd = d.m_hWnd;
    auto tick = std::async(std::launch::async, [hwnd] { return DrawThroughWindowDc(hwnd, 5, 5, kRed); });
    ASSERT_EQ(tick.wait_for(2s), std::future_status::ready);
    drawn = tick.get();

    // A DC goes back only from the thread that got it.
    std::promise<HDC> got;
    std::promise<void> release;
    std::thread holder([&] {
      HDC dc = GetDC(hwnd);
      got.set_value(dc);
      release.get_future().wait();
      own_release = ReleaseDC(hwnd, dc);
    });
    foreign_release = ReleaseDC(hwnd, got.get_future().get());
    release.set_value();
    holder.join();
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_TRUE(drawn);
  EXPECT_EQ(foreign_release, 0);
  EXPECT_EQ(own_release, 1);
}

TEST_F(Present, ReleasedFramesReachTheWindowSurfaceAndExposeShowsThemAgain) {
  TestDialog dlg;
  COLORREF after_release = 0, after_expose = 0;
  dlg.on_init = [](TestDialog& d) {
    DrawThroughWindowDc(d.m_hWnd, 10, 10, kRed);
    PushKey(d.SdlId(), SDLK_F1, true);  // handled after the present the release asked for
  };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return;
    if (msg.wParam == VK_F1) {
      after_release = SurfacePixel(d.Sdl(), 10, 10);
      DamageSurfacePixel(d.Sdl(), 10, 10);  // as if another window had covered it
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_EXPOSED);
      PushKey(d.SdlId(), SDLK_F2, true);
    } else if (msg.wParam == VK_F2) {
      after_expose = SurfacePixel(d.Sdl(), 10, 10);
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
    }
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_EQ(after_release, kRed);
  EXPECT_EQ(after_expose, kRed);
}

// SDL's queue, when full, drops the request a released frame pushes; the frame after it
// must ask again, or nothing more is shown until an expose.
TEST_F(Present, AFrameReleasedAfterADroppedRequestStillReachesTheWindowSurface) {
  TestDialog dlg;
  int filler = 0;
  COLORREF dropped = 0, next = 0;
  dlg.on_init = [](TestDialog& d) { PushKey(d.SdlId(), SDLK_F1, true); };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return;
    const HWND hwnd = d.m_hWnd;
    if (msg.wParam == VK_F1) {
      // The window's thread is busy here, so nothing drains the queue meanwhile.
      SDL_Event junk = {};
      junk.type = SDL_RegisterEvents(1);
      while (SDL_PushEvent(&junk) == 1) ++filler;
      // Its request is dropped. An SDL thread, as SDL frees the error text of the failed
      // push with a thread of its own; a plain one's would be left behind at its exit.
      SDL_WaitThread(
          SDL_CreateThread(
              [](void* window) { return DrawThroughWindowDc(static_cast<HWND>(window), 10, 10, kRed) ? 0 : 1; },
              "dropped", hwnd),
          nullptr);
      SDL_FlushEvent(junk.type);
      std::thread([hwnd] { DrawThroughWindowDc(hwnd, 20, 20, kBlue); }).join();  // a later tick
      PushKey(d.SdlId(), SDLK_F2, true);                                         // handled after that tick's present
    } else if (msg.wParam == VK_F2) {
      dropped = SurfacePixel(d.Sdl(), 10, 10);
      next = SurfacePixel(d.Sdl(), 20, 20);
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
    }
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_GT(filler, 0);
  EXPECT_EQ(next, kBlue);
  EXPECT_EQ(dropped, kRed);  // the later frame shows the dropped one's pixels too
}

// Scaled as Windows scales a program that knows nothing of DPI: the program's client
// area and frames keep their size, and the screen shows each pixel as a block.
TEST_F(Present, AScaledWindowKeepsItsClientAreaAndShowsEachPixelAsABlock) {
  struct Case {
    const char* scale_env;
    int scale;
  };
  const Case cases[] = {{"1", 1}, {"2", 2}, {"3", 3}, {"8", 8}, {"junk", 1}};
  const COLORREF colors[] = {kRed, kGreen, kBlue, kWhite};
  const POINT points[] = {{0, 0}, {399, 0}, {17, 123}, {399, 299}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("PELLUX_SCALE=") + c.scale_env);
    setenv("PELLUX_SCALE", c.scale_env, 1);
    TestDialog dlg;
    int sdl_width = 0, sdl_height = 0, surface_width = 0;
    RECT client{};
    std::vector<COLORREF> blocks;  // every pixel of each drawn point's block, then its neighbour
    dlg.on_init = [&](TestDialog& d) {
      for (int i = 0; i < 4; ++i) DrawThroughWindowDc(d.m_hWnd, points[i].x, points[i].y, colors[i]);
      PushKey(d.SdlId(), SDLK_F1, true);
    };
    dlg.on_message = [&](TestDialog& d, const MSG& msg) {
      if (msg.message != WM_KEYDOWN) return;
      SDL_GetWindowSize(d.Sdl(), &sdl_width, &sdl_height);
      surface_width = SDL_GetWindowSurface(d.Sdl())->w;
      d.GetClientRect(&client);
      for (int i = 0; i < 4; ++i) {
        for (int dy = 0; dy < c.scale; ++dy)
          for (int dx = 0; dx < c.scale; ++dx)
            blocks.push_back(SurfacePixel(d.Sdl(), points[i].x * c.scale + dx, points[i].y * c.scale + dy));
      }
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
    };
    EXPECT_EQ(dlg.RunModal(), IDCANCEL);
    unsetenv("PELLUX_SCALE");
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 300);
    EXPECT_EQ(dlg.client_after.right, 400);
    EXPECT_EQ(sdl_width, 400 * c.scale);
    EXPECT_EQ(sdl_height, 300 * c.scale);
    EXPECT_EQ(surface_width, 400 * c.scale);
    ASSERT_EQ(blocks.size(), 4u * c.scale * c.scale);
    for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], colors[i / (c.scale * c.scale)]) << i;
  }
}

TEST(PresentScale, TheScreensDpiGivesWholeFactors) {
  const std::pair<double, int> cases[] = {{96, 1},  {0, 1},   {-5, 1},  {72, 1},  {120, 1}, {144, 1},
                                          {168, 2}, {190, 2}, {192, 2}, {288, 3}, {384, 4}, {2000, 8}};
  for (const auto& [dpi, scale] : cases) EXPECT_EQ(ScaleForDpi(dpi), scale) << dpi << " dpi";
}

TEST_F(Present, PaintDrawsOnACopyAndNeverHidesANewerFrame) {
  TestDialog dlg;
  COLORREF copy_seen = 0, newer_frame = 0, painted = 0;
  dlg.on_init = [](TestDialog& d) {
    DrawThroughWindowDc(d.m_hWnd, 10, 10, kRed);
    PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_EXPOSED);
  };
  dlg.on_paint = [&](TestDialog& d, CPaintDC& dc) {
    if (d.paints == 1) {
      copy_seen = dc.GetPixel(10, 10);
      dc.SetPixel(20, 20, kGreen);
      // A tick draws a newer frame while the paint is under way, from its own thread.
      std::thread tick([hwnd = d.m_hWnd] { DrawThroughWindowDc(hwnd, 30, 30, kBlue); });
      tick.join();
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_EXPOSED);
      PushKey(d.SdlId(), SDLK_F3, true);
    } else {
      dc.SetPixel(40, 40, kWhite);
      PushKey(d.SdlId(), SDLK_F4, true);
    }
  };
  dlg.on_message = [&](TestDialog& d, const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return;
    if (msg.wParam == VK_F3) newer_frame = WindowDcPixel(d.m_hWnd, 30, 30);
    if (msg.wParam == VK_F4) {
      painted = WindowDcPixel(d.m_hWnd, 40, 40);
      PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE);
    }
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  EXPECT_EQ(dlg.paints, 2);
  EXPECT_EQ(copy_seen, kRed);
  EXPECT_EQ(newer_frame, kBlue);
  EXPECT_EQ(painted, kWhite);  // with nothing drawn meanwhile, the paint's pixels stay
}

TEST_F(Present, TheDcOfADestroyedWindowIsNull) {
  TestDialog dlg;
  dlg.on_init = [](TestDialog& d) { PushWindowEvent(d.SdlId(), SDL_WINDOWEVENT_CLOSE); };
  HWND hwnd = nullptr;
  dlg.on_destroy = [&](TestDialog& d) {
    hwnd = d.m_hWnd;
    EXPECT_TRUE(DrawThroughWindowDc(hwnd, 1, 1, kRed));  // still there during WM_DESTROY
  };
  EXPECT_EQ(dlg.RunModal(), IDCANCEL);
  ASSERT_NE(hwnd, nullptr);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetDC(hwnd), nullptr);
  EXPECT_EQ(ReleaseDC(hwnd, nullptr), 0);
  RECT rect;
  EXPECT_FALSE(GetClientRect(hwnd, &rect));
  EXPECT_EQ(SendMessageA(hwnd, WM_GETICON, ICON_BIG, 0), 0);
}

}  // namespace
