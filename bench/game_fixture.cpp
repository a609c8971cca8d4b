#include "game_fixture.h"

#include <SDL_stdinc.h>

#include <map>
#include <memory>

#include "scene.h"
#include "crt/clock.h"

namespace {

constexpr DWORD kStart = 1000000;        // the virtual clock at Enter
constexpr int kTickMs = 30;
constexpr int kStepsPerSpan = 2000 / kTickMs;  // 66 ticks stay inside one growth step
constexpr int kSettleTicks = 400;         // 12 s of play after the first tick
constexpr int kSideTicks = 40;            // ticks per side of the ship's square

DWORD g_now = kStart;
uint32_t VirtualTicks() { return g_now; }

}  // namespace

PlayingField::PlayingField(int n) : n_(n) {
  crt_set_tick_source(VirtualTicks);
  g_now = kStart;
  game_.Setup(400, 300);
  game_.OnKeyDown(VK_RETURN);
  for (int i = 0; i <= kSettleTicks; ++i) Update();
  ticks_ = hits_ = 0;
}

bool PlayingField::Update() {
  g_now = kStart + static_cast<DWORD>(n_ - 50) * 2000 +
          static_cast<DWORD>(ticks_ % kStepsPerSpan) * kTickMs;
  Steer();
  game_.Update();
  ++ticks_;
  if (game_.m_nState == STATE_GAMEOVER) {
    game_.m_nState = STATE_PLAYING;
    ++hits_;
    return true;
  }
  return false;
}

// Right, down, left, up: a key held for a side, then the next.
void PlayingField::Steer() {
  static constexpr UINT kKeys[4] = {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP};
  if (ticks_ % kSideTicks != 0) return;
  for (UINT key : kKeys) game_.OnKeyUp(key);
  game_.OnKeyDown(kKeys[ticks_ / kSideTicks % 4]);
}

PlayingField& SteadyField(int n) {
  static std::map<int, std::unique_ptr<PlayingField>> fields;
  std::unique_ptr<PlayingField>& field = fields[n];
  if (!field) field = std::make_unique<PlayingField>(n);
  return *field;
}

namespace {

std::string Utf8(const CString& text) {
  if (text.IsEmpty()) return "";
  char* utf8 = SDL_iconv_string("UTF-8", "CP949", text, static_cast<size_t>(text.GetLength()) + 1);
  std::string out = utf8 ? utf8 : "";
  SDL_free(utf8);
  return out;
}

}  // namespace

bool BenchScene(int n, Scene* scene, SceneArt* art, std::string* error) {
  CGame& game = SteadyField(n).Game();
  *scene = Scene{};
  POSITION pos = game.m_listStar.GetHeadPosition();
  while (pos) {
    const Star& s = game.m_listStar.GetNext(pos);
    scene->stars.push_back({s.x, s.y, s.crColor});
  }
  pos = game.m_listBullet.GetHeadPosition();
  while (pos) {
    const Bullet& b = game.m_listBullet.GetNext(pos);
    scene->bullets.push_back({b.x, b.y, b.bHoming != FALSE});
  }
  scene->shipX = game.m_dShipX;
  scene->shipY = game.m_dShipY;
  scene->shipFrame = game.m_nShipFrame;
  scene->time = Utf8(game.m_strTime);
  scene->count = Utf8(game.m_strCount);
  scene->message = Utf8(game.m_strMessage);
  return LoadSceneArt(art, error);
}
