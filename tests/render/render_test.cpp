// Frames composed by the real renderer into an off-screen target, judged pixel by
// pixel against a frame built here from the game state and the game's own bitmaps.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "crt/rand.h"
#include "game/game.h"
#include "game/texts.h"
#include "crt/clock.h"

namespace {

constexpr int kW = 400, kH = 300;
DWORD g_now = 0;
uint32_t VirtualNow() { return g_now; }

// A plain 400 x 300 picture of BGR pixels, top row first, for the expected frame.
struct Picture {
  std::vector<std::array<BYTE, 3>> px = std::vector<std::array<BYTE, 3>>(kW * kH, {0, 0, 0});
  void Set(int x, int y, std::array<BYTE, 3> bgr) {
    if (x >= 0 && x < kW && y >= 0 && y < kH) px[y * kW + x] = bgr;
  }
  std::array<BYTE, 3> At(int x, int y) const { return px[y * kW + x]; }
};

std::array<BYTE, 3> PixelOf(CDibSurface& surface, int x, int y) {
  BYTE* p = surface.GetScanLine(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

std::array<BYTE, 3> Bgr(COLORREF c) { return {GetBValue(c), GetGValue(c), GetRValue(c)}; }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    crt_set_rand_state(1);
    g_now = 1000;
    crt_set_tick_source(VirtualNow);
    game.Setup(kW, kH);
    ASSERT_TRUE(target.Create(kW, kH, FORMAT_24BPP, RGB(1, 2, 3)));
  }
  void TearDown() override { crt_set_tick_source(nullptr); }

  void Render() { game.Render(&target.m_dc); }

  // What the frame must hold without its texts: black, the stars, the ship's frame
  // keyed on pure black, then every bullet opaque, in list order.
  Picture Layers() {
    Picture pic;
    for (POSITION pos = game.m_listStar.GetHeadPosition(); pos;) {
      const Star& s = game.m_listStar.GetNext(pos);
      pic.Set(static_cast<int>(s.x), static_cast<int>(s.y), Bgr(s.crColor));
    }
    int x0 = static_cast<int>(game.m_dShipX) - 8, y0 = static_cast<int>(game.m_dShipY) - 8;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        auto p = PixelOf(game.m_dibShip, 16 * game.m_nShipFrame + x, y);
        if (p != std::array<BYTE, 3>{0, 0, 0}) pic.Set(x0 + x, y0 + y, p);
      }
    for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos;) {
      const Bullet& b = game.m_listBullet.GetNext(pos);
      CDibSurface& image = b.bHoming ? game.m_dibHoming : game.m_dibBullet;
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
          pic.Set(static_cast<int>(b.x) - 2 + x, static_cast<int>(b.y) - 2 + y, PixelOf(image, x, y));
    }
    return pic;
  }

  // The box around every pixel where the frame differs from the picture; false if none.
  bool DiffBox(const Picture& pic, RECT* box, int* count) {
    *count = 0;
    *box = {kW, kH, -1, -1};
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        if (PixelOf(target, x, y) == pic.At(x, y)) continue;
        ++*count;
        box->left = std::min<LONG>(box->left, x);
        box->top = std::min<LONG>(box->top, y);
        box->right = std::max<LONG>(box->right, x + 1);
        box->bottom = std::max<LONG>(box->bottom, y + 1);
      }
    return *count > 0;
  }

  void Play() {
    game.OnKeyDown(VK_RETURN);
    game.Update();
  }

  // The frame the game must show: the layers, then each text in white on no background,
  // in fonts made here at the heights the game's texts are drawn at (11 and 40 pixels),
  // so that the game's own fonts at any other size do not match.
  struct Text {
    const CString& text;
    int height;
    RECT rect;
    UINT format;
  };
  void ExpectFrame(std::initializer_list<Text> texts) {
    CDibSurface expected;
    ASSERT_TRUE(expected.Create(kW, kH, FORMAT_24BPP, 0));
    Picture layers = Layers();
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        auto p = layers.At(x, y);
        std::copy(p.begin(), p.end(), expected.GetScanLine(y) + 3 * x);
      }
    CDC& dc = expected.m_dc;
    dc.SetTextColor(RGB(255, 255, 255));
    dc.SetBkMode(TRANSPARENT);
    for (const Text& t : texts) {
      CFont font;
      font.Attach(CreateFontA(-t.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, HANGUL_CHARSET, OUT_STROKE_PRECIS,
                              CLIP_STROKE_PRECIS, DRAFT_QUALITY, FIXED_PITCH | FF_MODERN, STR_FONT_FACE));
      CFont* pOld = dc.SelectObject(&font);
      RECT rect = t.rect;
      dc.DrawText(t.text, t.text.GetLength(), &rect, t.format | DT_VCENTER | DT_SINGLELINE);
      dc.SelectObject(pOld);
    }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) ASSERT_EQ(PixelOf(target, x, y), PixelOf(expected, x, y)) << x << "," << y;
  }

  CGame game;
  CDibSurface target;
};

TEST_F(RenderTest, ResourcesAndFontsArePrepared) {
  EXPECT_TRUE(game.m_dibBackground.m_bValid);
  EXPECT_TRUE(game.m_dibBackBuffer.m_bValid);
  EXPECT_EQ(game.m_dibShip.m_cx, 400);
  EXPECT_EQ(game.m_dibShip.m_cy, 16);
  EXPECT_EQ(game.m_dibBullet.m_cx, 4);
  EXPECT_EQ(game.m_dibHoming.m_cy, 4);
  EXPECT_NE(game.m_fontSmall.GetSafeHandle(), nullptr);
  EXPECT_NE(game.m_fontLarge.GetSafeHandle(), nullptr);
}

TEST_F(RenderTest, FreshGameBeforeAnyTextIsExactlyItsLayers) {
  // Before the first Update all three texts are empty: the frame is the layers alone.
  Render();
  RECT box;
  int count;
  EXPECT_FALSE(DiffBox(Layers(), &box, &count))
      << count << " pixels differ, in " << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
  // The ship's frame 2 is centred on (200, 150) and the 50 bullets show black corners.
  EXPECT_EQ(game.m_nShipFrame, 2);
  int drawn = 0;
  for (int y = 142; y < 158; ++y)
    for (int x = 192; x < 208; ++x) drawn += PixelOf(target, x, y) != std::array<BYTE, 3>{0, 0, 0};
  EXPECT_GT(drawn, 40);
  EXPECT_EQ(game.m_listBullet.GetCount(), 50);
}

TEST_F(RenderTest, ReadyMessageIsDrawnInTheMiddleOnly) {
  game.Update();
  Render();
  RECT box;
  int count;
  ASSERT_TRUE(DiffBox(Layers(), &box, &count));
  EXPECT_GT(count, 200);  // the glyphs of two Hangul syllables at 40 pixels
  EXPECT_GE(box.left, 130);
  EXPECT_LE(box.right, 270);
  EXPECT_GE(box.top, 120);
  EXPECT_LE(box.bottom, 180);
  // Exactly: the message at 40 pixels, centred in the whole field.
  ExpectFrame({{game.m_strMessage, 40, {0, 0, kW, kH}, DT_CENTER}});
}

TEST_F(RenderTest, PlayShowsTheHudInItsBandAndNoMessage) {
  Play();
  g_now += 1230;
  game.Update();
  Render();
  RECT box;
  int count;
  ASSERT_TRUE(DiffBox(Layers(), &box, &count));
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 15);
  EXPECT_GE(box.left, 5);
  EXPECT_LE(box.right, 395);
  EXPECT_GT(box.right, 380);  // the time ends against the right of the band
  EXPECT_LT(box.left, 200);   // the count is centred

  // Exactly: both texts at 11 pixels in the band from (5, 5) to (395, 15), the time
  // against its right end and the count in its middle.
  const RECT band = {5, 5, 395, 15};
  ExpectFrame({{game.m_strTime, 11, band, DT_RIGHT}, {game.m_strCount, 11, band, DT_CENTER}});
}

TEST_F(RenderTest, GameOverMessageIsWiderThanTheReadyMessage) {
  game.Update();
  Render();
  RECT ready, over;
  int count;
  ASSERT_TRUE(DiffBox(Layers(), &ready, &count));

  Play();
  Bullet hit;  // a bullet on the ship ends the next tick at once
  hit.x = game.m_dShipX;
  hit.y = game.m_dShipY + 1;
  game.m_listBullet.RemoveAll();
  game.m_listBullet.AddTail(hit);
  game.Update();
  ASSERT_EQ(game.m_nState, STATE_GAMEOVER);
  game.Update();
  Render();
  Picture layers = Layers();
  // Only the message and the HUD kept from the game differ from the layers.
  for (int x = 0; x < kW; ++x)
    for (int y = 15; y < kH; ++y)
      if (PixelOf(target, x, y) != layers.At(x, y)) {
        ASSERT_GE(y, 120) << x;
        ASSERT_LT(y, 180) << x;
      }
  // Measure the message alone: its rows only.
  over = {kW, 0, -1, 0};
  for (int y = 120; y < 180; ++y)
    for (int x = 0; x < kW; ++x)
      if (PixelOf(target, x, y) != layers.At(x, y)) {
        over.left = std::min<LONG>(over.left, x);
        over.right = std::max<LONG>(over.right, x + 1);
      }
  EXPECT_GT(over.right - over.left, ready.right - ready.left + 40);
}

struct EdgeCase {
  const char* name;
  double shipX;
  int firstColumn;  // the ship's frame starts here (clipped at 0)
};

TEST_F(RenderTest, ShipPositionsAreTruncatedBeforeTheOffset) {
  const EdgeCase cases[] = {{"8.0", 8.0, 0}, {"8.9", 8.9, 0}, {"392.0", 392.0, 384}, {"100.99", 100.99, 92}};
  game.m_listStar.RemoveAll();
  for (const EdgeCase& c : cases) {
    game.m_listBullet.RemoveAll();
    game.m_dShipX = c.shipX;
    Render();
    EXPECT_FALSE([&] {
      RECT box;
      int count;
      return DiffBox(Layers(), &box, &count);
    }()) << c.name;
    // The strip's column 16 * frame + k lands on column firstColumn + k.
    for (int k = 0; k < 16; ++k)
      for (int y = 0; y < 16; ++y) {
        auto strip = PixelOf(game.m_dibShip, 16 * game.m_nShipFrame + k, y);
        if (strip == std::array<BYTE, 3>{0, 0, 0}) continue;
        ASSERT_EQ(PixelOf(target, c.firstColumn + k, 142 + y), strip) << c.name << " column " << k;
      }
  }
}

TEST_F(RenderTest, BulletsAtTheEdgesShowTheirInnerColumns) {
  game.m_listBullet.RemoveAll();
  game.m_listStar.RemoveAll();
  game.m_dShipX = 200;
  Bullet left, right, inner, corner;
  left.x = 0.0, left.y = 50.0;
  right.x = 400.0, right.y = 80.0;
  inner.x = 100.7, inner.y = 50.2;
  corner.x = 1.5, corner.y = 1.5;
  game.m_listBullet.AddTail(left);
  game.m_listBullet.AddTail(right);
  game.m_listBullet.AddTail(inner);
  game.m_listBullet.AddTail(corner);
  Render();
  // Bullet image row 1 is red, white, yellow, red: columns -2..1 show 1 and 0 of them.
  EXPECT_EQ(PixelOf(target, 0, 49), PixelOf(game.m_dibBullet, 2, 1));
  EXPECT_EQ(PixelOf(target, 1, 49), PixelOf(game.m_dibBullet, 3, 1));
  EXPECT_EQ(PixelOf(target, 398, 79), PixelOf(game.m_dibBullet, 0, 1));
  EXPECT_EQ(PixelOf(target, 399, 79), PixelOf(game.m_dibBullet, 1, 1));
  // (100.7, 50.2) covers columns 98 to 101 and rows 48 to 51, corners black.
  EXPECT_EQ(PixelOf(target, 98, 48), (std::array<BYTE, 3>{0, 0, 0}));
  EXPECT_EQ(PixelOf(target, 99, 48), PixelOf(game.m_dibBullet, 1, 0));
  EXPECT_EQ(PixelOf(target, 101, 50), PixelOf(game.m_dibBullet, 3, 2));
  EXPECT_EQ(PixelOf(target, 102, 50), (std::array<BYTE, 3>{0, 0, 0}));
  // (1.5, 1.5) is truncated before the offset: columns and rows -1 to 2, not 0 to 3.
  EXPECT_EQ(PixelOf(target, 0, 0), PixelOf(game.m_dibBullet, 1, 1));
  EXPECT_EQ(PixelOf(target, 2, 2), PixelOf(game.m_dibBullet, 3, 3));
}

TEST_F(RenderTest, AStarOnTheBottomEdgeSetsNoPixel) {
  game.m_listBullet.RemoveAll();
  game.m_listStar.RemoveAll();
  game.m_dShipX = 200;
  Star onEdge, inside;
  onEdge.x = 10, onEdge.y = 300.0, onEdge.crColor = RGB(10, 20, 30);
  inside.x = 20.6, inside.y = 299.9, inside.crColor = RGB(40, 50, 60);
  game.m_listStar.AddTail(onEdge);
  game.m_listStar.AddTail(inside);
  Render();
  RECT box;
  int count;
  EXPECT_FALSE(DiffBox(Layers(), &box, &count));
  EXPECT_EQ(PixelOf(target, 20, 299), Bgr(RGB(40, 50, 60)));
  EXPECT_EQ(PixelOf(target, 10, 299), (std::array<BYTE, 3>{0, 0, 0}));
}

TEST_F(RenderTest, PaintShowsTheLastFrameOnlyOnceOneWasComposed) {
  CDibSurface window;
  ASSERT_TRUE(window.Create(kW, kH, FORMAT_24BPP, RGB(9, 9, 9)));
  game.Paint(&window.m_dc);
  EXPECT_EQ(PixelOf(window, 0, 0), Bgr(RGB(9, 9, 9))) << "nothing composed yet: the back buffer is white";
  Render();
  game.m_dShipX = 300;  // a change after the frame does not show until the next Render
  game.Paint(&window.m_dc);
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < kW; x += 5) ASSERT_EQ(PixelOf(window, x, y), PixelOf(target, x, y));
}

TEST_F(RenderTest, TheShipCoversTheStarsAndTheBulletsCoverTheShip) {
  // A star on every pixel of the ship's box and a bullet on its middle: the frame keeps
  // the order of the layers, stars under the ship, bullets over it.
  game.m_listBullet.RemoveAll();
  game.m_listStar.RemoveAll();
  for (int y = 142; y < 158; ++y)
    for (int x = 192; x < 208; ++x) {
      Star star;
      star.x = x, star.y = y, star.crColor = RGB(x, y, 7);
      game.m_listStar.AddTail(star);
    }
  Bullet bullet;
  bullet.x = 203.0, bullet.y = 150.0;
  game.m_listBullet.AddTail(bullet);
  Render();
  RECT box;
  int count;
  EXPECT_FALSE(DiffBox(Layers(), &box, &count))
      << count << " pixels differ, in " << box.left << "," << box.top << "-" << box.right << "," << box.bottom;
}

}  // namespace
