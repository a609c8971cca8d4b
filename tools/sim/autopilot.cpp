#include "autopilot.h"

#include <cmath>

#include "crt/rand.h"

namespace {

// The generator's rule, on a copy of its state: the model never draws from the game.
struct Lcg {
  uint32_t state;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  double Drift() { return (Next() % 100) * 0.01 * 0.3 - 0.15; }
};

constexpr int kCombos = 9;  // horizontal none/left/right times vertical none/up/down
int ComboKeys(int combo) {
  static constexpr int kHorizontal[3] = {0, KEY_LEFT, KEY_RIGHT};
  static constexpr int kVertical[3] = {0, KEY_UP, KEY_DOWN};
  return kHorizontal[combo % 3] | kVertical[combo / 3];
}

// The field in cells, with a border of one cell for bullets just outside it.
constexpr int kCell = 16;
constexpr int kCellsX = 400 / kCell + 3;
constexpr int kCellsY = 300 / kCell + 4;
int CellX(double x) {
  int c = static_cast<int>(std::floor(x / kCell)) + 1;
  return c < 0 ? 0 : c >= kCellsX ? kCellsX - 1 : c;
}
int CellY(double y) {
  int c = static_cast<int>(std::floor(y / kCell)) + 1;
  return c < 0 ? 0 : c >= kCellsY ? kCellsY - 1 : c;
}

constexpr double kNearRadius = 40.0;  // homing bullets replayed exactly for each plan
constexpr size_t kMaxNear = 64;
constexpr double kSoftRadius = 14.0;  // clearance the plan tries to keep
constexpr double kRoomRadius = 48.0;  // crowding around where a plan ends

// The rules of dealing, as CGame::SpawnBullets has them.
AutopilotBody Deal(Lcg& rng, int width, int height, double ship_x, double ship_y, bool homing, int track) {
  double x = rng.Next() % width;
  double y = rng.Next() % height;
  switch (rng.Next() % 4) {
    case 0: y = 0; break;
    case 1: x = width; break;
    case 2: y = height; break;
    default: x = 0; break;
  }
  double dx = ship_x - x;
  double deg = dx == 0 ? 90.0 : atan((ship_y - y) / dx) * 57.324840764331206;
  if (dx < 0) deg = deg + 180.0;
  deg = ((rng.Next() % 6) + deg) - 3.0;
  double speed = (rng.Next() % 100) * 0.01 + 2.0;
  double rad = deg * 0.017444444444444446;
  return {x, y, cos(rad) * speed, sin(rad) * speed, homing, track};
}

double Clamp3(double v) { return v < -3.0 ? -3.0 : v > 3.0 ? 3.0 : v; }

// The homing steer, as the bullet pass has it.
void Steer(double ship_x, double ship_y, double x, double y, double* vx, double* vy) {
  double dx = ship_x - x;
  double ang = dx == 0 ? 1.57 : atan((ship_y - y) / dx);
  if (dx < 0) ang = ang + 3.14;
  *vx = Clamp3(cos(ang) * 0.1 + *vx);
  *vy = Clamp3(sin(ang) * 0.1 + *vy);
}

bool Outside(double x, double y, int width, int height) { return x < 0 || y < 0 || x > width || y > height; }

}  // namespace

Autopilot::Autopilot(uint32_t tick_ms) : m_tickMs(tick_ms) {
  // Plans: one key set held for n ticks, then another until the end of the horizon.
  for (int first = 0; first < kCombos; ++first) {
    for (int n : {1, 2, 4, 8, kHorizon}) {
      for (int second = 0; second < kCombos; ++second) {
        if (n == kHorizon && second > 0) break;
        if (second == first && n != kHorizon) continue;
        Plan plan;
        for (int k = 0; k < kHorizon; ++k) plan.keys[k] = ComboKeys(k < n ? first : second);
        m_plans.push_back(plan);
      }
    }
  }
}

void Autopilot::Decide(const CGame& game, DWORD now, std::vector<KeyAction>* actions) {
  actions->clear();
  if (game.m_nState == STATE_READY) {
    actions->push_back({true, VK_RETURN});
    actions->push_back({false, VK_RETURN});
    return;
  }
  if (game.m_nState != STATE_PLAYING) return;
  int keys = ChooseKeys(game, now);
  static constexpr struct {
    int bit;
    UINT vk;
  } kArrows[] = {{KEY_LEFT, VK_LEFT}, {KEY_RIGHT, VK_RIGHT}, {KEY_UP, VK_UP}, {KEY_DOWN, VK_DOWN}};
  for (const auto& arrow : kArrows) {
    bool held = (game.m_nKeys & arrow.bit) != 0;
    bool want = (keys & arrow.bit) != 0;
    if (held != want) actions->push_back({want, arrow.vk});
  }
}

void Autopilot::ShipPath(const CGame& game, const ShipState& ship, const Plan& plan, ShipState* path) {
  CGame& model = m_shipModel;
  model.m_nPlayWidth = game.m_nPlayWidth;
  model.m_nPlayHeight = game.m_nPlayHeight;
  model.m_dShipX = ship.x;
  model.m_dShipY = ship.y;
  model.m_dShipVX = ship.vx;
  model.m_dShipVY = ship.vy;
  path[0] = ship;
  for (int k = 1; k <= kHorizon; ++k) {
    model.m_nKeys = plan.keys[k - 1];
    model.MoveShip();
    path[k] = {model.m_dShipX, model.m_dShipY, model.m_dShipVX, model.m_dShipVY};
  }
}

void Autopilot::RunBaseline(const CGame& game, DWORD now, const ShipState& start) {
  // The previous plan, one tick on, is the path the bullets are predicted along.
  Plan baseline;
  for (int k = 0; k < kHorizon; ++k) baseline.keys[k] = m_previous.keys[k + 1 < kHorizon ? k + 1 : kHorizon - 1];
  ShipState path[kHorizon + 1];
  ShipPath(game, start, baseline, path);

  const int width = game.m_nWidth, height = game.m_nHeight;
  Lcg rng{crt_rand_state()};
  std::vector<Body> bodies;
  bodies.reserve(static_cast<size_t>(game.m_listBullet.GetCount()) + 64);
  m_near.clear();
  m_isNear.clear();
  for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
    const Bullet& b = game.m_listBullet.GetNext(pos);
    Body body{b.x, b.y, b.vx, b.vy, b.bHoming != FALSE, static_cast<int>(bodies.size())};
    bool near = body.homing && m_near.size() < kMaxNear && std::hypot(b.x - start.x, b.y - start.y) < kNearRadius;
    m_isNear.push_back(near);
    if (near) m_near.push_back(NearHoming{body, 0, {}});
    bodies.push_back(body);
  }
  int next_track = static_cast<int>(bodies.size());
  int target = game.m_nTargetCount;
  std::vector<Body> kept;
  kept.reserve(bodies.size() + 64);
  size_t near_index = 0;
  for (int k = 1; k <= kHorizon; ++k) {
    const double ship_x = path[k].x, ship_y = path[k].y;
    std::vector<Sample>& samples = m_samples[k];
    samples.clear();
    kept.clear();
    near_index = 0;
    for (Body& b : bodies) {
      if (b.homing) Steer(ship_x, ship_y, b.x, b.y, &b.vx, &b.vy);
      b.x = b.x + b.vx;
      b.y = b.y + b.vy;
      samples.push_back({b.x, b.y, b.track, b.homing});
      double dvx = rng.Drift();
      double dvy = rng.Drift();
      b.vx = dvx + b.vx;
      b.vy = dvy + b.vy;
      if (m_isNear[static_cast<size_t>(b.track)]) {
        // Near homing bullets keep their order in the list, so their index follows.
        while (m_near[near_index].start.track != b.track) ++near_index;
        NearHoming& near = m_near[near_index];
        near.drift[k][0] = dvx;
        near.drift[k][1] = dvy;
        near.last_tick = k;
      }
      if (!Outside(b.x, b.y, width, height)) kept.push_back(b);
    }
    bodies.swap(kept);
    // The top-up and the growth, dealt at this path's ship.
    while (static_cast<int>(bodies.size()) < target) {
      bodies.push_back(Deal(rng, width, height, ship_x, ship_y, false, next_track++));
      m_isNear.push_back(false);
    }
    DWORD tick_now = now + static_cast<DWORD>(k - 1) * m_tickMs;
    int grown = static_cast<int>((tick_now - game.m_dwStartTick) / 2000 + 50);
    if (grown != target) {
      target = grown;
      while (static_cast<int>(bodies.size()) < target) {
        bodies.push_back(Deal(rng, width, height, ship_x, ship_y, true, next_track++));
        m_isNear.push_back(false);
      }
    }
    m_randAfter[k] = rng.state;
  }
}

void Autopilot::BuildGrids() {
  constexpr int kCells = kCellsX * kCellsY;
  for (int k = 1; k <= kHorizon; ++k) {
    std::vector<int>& start = m_cellStart[k];
    std::vector<int>& items = m_cellItems[k];
    const std::vector<Sample>& samples = m_samples[k];
    start.assign(kCells + 1, 0);
    for (const Sample& s : samples) ++start[CellY(s.y) * kCellsX + CellX(s.x) + 1];
    for (int c = 0; c < kCells; ++c) start[c + 1] += start[c];
    items.resize(samples.size());
    std::vector<int> fill(start.begin(), start.end() - 1);
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      items[static_cast<size_t>(fill[CellY(s.y) * kCellsX + CellX(s.x)]++)] = static_cast<int>(i);
    }
  }
}

void Autopilot::Score(const CGame& game, const ShipState* path, int* survived, double* cost) {
  const int width = game.m_nWidth, height = game.m_nHeight;
  *survived = kHorizon + 1;
  *cost = 0.0;
  // The near homing bullets, replayed along this path.
  double near_pos[kMaxNear][kHorizon + 1][2];
  size_t near_count = m_near.size();
  for (size_t i = 0; i < near_count; ++i) {
    Body b = m_near[i].start;
    for (int k = 1; k <= kHorizon; ++k) {
      if (k > m_near[i].last_tick) {
        near_pos[i][k][0] = -1000;  // gone in the baseline
        near_pos[i][k][1] = -1000;
        continue;
      }
      Steer(path[k].x, path[k].y, b.x, b.y, &b.vx, &b.vy);
      b.x = b.x + b.vx;
      b.y = b.y + b.vy;
      near_pos[i][k][0] = b.x;
      near_pos[i][k][1] = b.y;
      b.vx = m_near[i].drift[k][0] + b.vx;
      b.vy = m_near[i].drift[k][1] + b.vy;
    }
  }

  for (int k = 1; k <= kHorizon; ++k) {
    // The hit box is 8 x 8 around (x, y + 2).
    const double cx = path[k].x, cy = path[k].y + 2.0;
    const double weight = 1.0 / (1.0 + 0.2 * k);
    const double margin_ordinary = 0.25 + 0.01 * k;
    const double margin_homing = 0.5 + 0.03 * k * k;
    bool hit = false;
    auto consider = [&](double x, double y, double margin) {
      double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
      if (dx < 4.0 + margin && dy < 4.0 + margin) hit = true;
      double d = std::max(dx - 4.0, 0.0) + std::max(dy - 4.0, 0.0);
      if (d < kSoftRadius) {
        double f = 1.0 - d / kSoftRadius;
        *cost += weight * f * f;
      }
    };
    int x0 = CellX(cx - 4 - kSoftRadius), x1 = CellX(cx + 4 + kSoftRadius);
    int y0 = CellY(cy - 4 - kSoftRadius), y1 = CellY(cy + 4 + kSoftRadius);
    const std::vector<int>& start = m_cellStart[k];
    const std::vector<int>& items = m_cellItems[k];
    const std::vector<Sample>& samples = m_samples[k];
    for (int gy = y0; gy <= y1; ++gy) {
      for (int gx = x0; gx <= x1; ++gx) {
        int c = gy * kCellsX + gx;
        for (int j = start[c]; j < start[c + 1]; ++j) {
          const Sample& s = samples[static_cast<size_t>(items[static_cast<size_t>(j)])];
          if (s.track < static_cast<int>(m_isNear.size()) && m_isNear[static_cast<size_t>(s.track)]) continue;
          consider(s.x, s.y, s.homing ? margin_homing : margin_ordinary);
        }
      }
    }
    for (size_t i = 0; i < near_count; ++i) consider(near_pos[i][k][0], near_pos[i][k][1], 0.25);
    if (hit) {
      *survived = k - 1;
      return;
    }
  }

  // Room to move where the plan ends: few bullets around, walls not too close.
  const double ex = path[kHorizon].x, ey = path[kHorizon].y + 2.0;
  int x0 = CellX(ex - kRoomRadius), x1 = CellX(ex + kRoomRadius);
  int y0 = CellY(ey - kRoomRadius), y1 = CellY(ey + kRoomRadius);
  const std::vector<int>& start = m_cellStart[kHorizon];
  const std::vector<int>& items = m_cellItems[kHorizon];
  const std::vector<Sample>& samples = m_samples[kHorizon];
  double crowd = 0.0;
  for (int gy = y0; gy <= y1; ++gy) {
    for (int gx = x0; gx <= x1; ++gx) {
      int c = gy * kCellsX + gx;
      for (int j = start[c]; j < start[c + 1]; ++j) {
        const Sample& s = samples[static_cast<size_t>(items[static_cast<size_t>(j)])];
        double d = std::hypot(s.x - ex, s.y - ey);
        if (d < kRoomRadius) {
          double f = 1.0 - d / kRoomRadius;
          crowd += f * f;
        }
      }
    }
  }
  double wall = std::min(std::min(ex, width - ex), std::min(ey, height - ey));
  double wall_cost = wall < 40.0 ? (40.0 - wall) / 40.0 : 0.0;
  *cost += 0.05 * crowd + 1.0 * wall_cost * wall_cost;
}

int Autopilot::ChooseKeys(const CGame& game, DWORD now) {
  ShipState ship{game.m_dShipX, game.m_dShipY, game.m_dShipVX, game.m_dShipVY};
  RunBaseline(game, now, ship);
  BuildGrids();

  Plan baseline;
  for (int k = 0; k < kHorizon; ++k) baseline.keys[k] = m_previous.keys[k + 1 < kHorizon ? k + 1 : kHorizon - 1];
  const Plan* best = &baseline;
  int best_survived = -1;
  double best_cost = 0.0;
  ShipState path[kHorizon + 1];
  auto consider = [&](const Plan& plan) {
    ShipPath(game, ship, plan, path);
    int survived;
    double cost;
    Score(game, path, &survived, &cost);
    if (survived > best_survived || (survived == best_survived && cost < best_cost)) {
      best = &plan;
      best_survived = survived;
      best_cost = cost;
    }
  };
  consider(baseline);
  for (const Plan& plan : m_plans) consider(plan);
  m_previous = *best;
  return m_previous.keys[0];
}
