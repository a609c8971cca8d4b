/*
 * Builds the staged games the benchmarks run on and flattens one into the plain Scene that the
 * SDL2 composition draws. Each shared game is made on first request and held in a function-local
 * static, so later callers get the same object in whatever state earlier ones left it.
 */
#include "game_fixture.h"

#include <SDL_stdinc.h>

#include <map>
#include <memory>

#include "scene.h"

PlayingField::PlayingField(int n) : stage_(n) {
  game_.Setup(400, 300);
  stage_.Enter(game_);
}

PlayingField& SteadyField(int n) {
  static std::map<int, std::unique_ptr<PlayingField>> fields;
  // A new n inserts a null pointer here; binding by reference lets the next line fill the map's
  // own entry.
  std::unique_ptr<PlayingField>& field = fields[n];
  if (!field) field = std::make_unique<PlayingField>(n);
  return *field;
}

CGame& ReadyScreen() {
  static CGame* game = [] {
    auto* g = new CGame;
    g->Setup(400, 300);
    g->Update();
    return g;
  }();
  return *game;
}

CGame& GameOverScreen() {
  static CGame* game = [] {
    auto* g = new CGame;
    g->Setup(400, 300);
    PlayStage stage(50);
    stage.Enter(*g);
    while (!stage.Update(*g, false)) {
    }
    g->Update();
    return g;
  }();
  return *game;
}

namespace {

std::string Utf8(const CString& text) {
  if (text.IsEmpty()) return "";
  // The + 1 converts the terminator too, where the copy into out stops. A failed conversion
  // returns null and yields an empty string.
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
  // The scene is already filled by now; only loading the art decides the result.
  return LoadSceneArt(art, error);
}
