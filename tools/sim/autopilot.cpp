/*
 * Plays the game by looking ahead. Each decision predicts the bullets once along the previous
 * plan's path, sorts the predicted positions into a grid per tick, then scores many key plans
 * against them and presses the first keys of the best one. Homing bullets close to the ship are
 * replayed for each plan, because their course depends on where the ship goes. The prediction,
 * grids, guide points and candidates are members shared between the steps, so ChooseKeys must run
 * them in order.
 */
#include "autopilot.h"

#include <algorithm>
#include <cmath>

#include "crt/math.h"
#include "crt/rand.h"

namespace {

// The generator's rule, on a copy of its state: the model never draws from the game.
struct Lcg {
  uint32_t state;
  int Next() {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. Bits 16 to 30 of the
    // state form the result, 0 to 32767.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  // One draw gives a velocity change from -0.15 to 0.147 in steps of 0.003.
  double Drift() { return (Next() % 100) * 0.01 * 0.3 - 0.15; }
};

constexpr int kCombos = 9;  // horizontal none/left/right times vertical none/up/down
// Decodes a combo as a base-3 pair: combo 5 has 5 % 3 = 2 and 5 / 3 = 1, so right and up together.
int ComboKeys(int combo) {
  static constexpr int kHorizontal[3] = {0, KEY_LEFT, KEY_RIGHT};
  static constexpr int kVertical[3] = {0, KEY_UP, KEY_DOWN};
  return kHorizontal[combo % 3] | kVertical[combo / 3];
}

// The field in cells, with a border of one cell for bullets just outside it.
constexpr int kCell = 16;
constexpr int kCellsX = 400 / kCell + 3;
constexpr int kCellsY = 300 / kCell + 4;
// Adding 1 makes room for the border: x = -0.5 falls in cell 0 and x = 0 in cell 1. Positions
// further out are clamped into the outermost cells, so the result can index the grid directly.
int CellX(double x) {
  int c = static_cast<int>(std::floor(x / kCell)) + 1;
  return c < 0 ? 0 : c >= kCellsX ? kCellsX - 1 : c;
}
int CellY(double y) {
  int c = static_cast<int>(std::floor(y / kCell)) + 1;
  return c < 0 ? 0 : c >= kCellsY ? kCellsY - 1 : c;
}

constexpr double kNearRadius = 40.0;  // homing bullets replayed exactly along each plan
constexpr double kPi = 3.14159265358979323846;

// The rules of dealing, as CGame::SpawnBullets has them.
AutopilotBody Deal(Lcg& rng, int width, int height, double ship_x, double ship_y, bool homing, int track) {
  // Five draws are made in a fixed order: x, y, side, angle, speed. Both coordinates are drawn
  // although the side then replaces one of them; leaving out a draw would shift every later random
  // number in the prediction.
  double x = rng.Next() % width;
  double y = rng.Next() % height;
  switch (rng.Next() % 4) {
    case 0: y = 0; break;
    case 1: x = width; break;
    case 2: y = height; break;
    default: x = 0; break;
  }
  double dx = ship_x - x;
  double deg = dx == 0 ? 90.0 : crt_atan((ship_y - y) / dx) * 57.324840764331206;
  // The arctangent only covers directions to the right, so a ship on the left needs half a turn
  // more. A bullet at (200, 100) with the ship at (100, 100) gets 0 + 180 degrees and flies left.
  if (dx < 0) deg = deg + 180.0;
  // The aim is spread by -3 to +2 whole degrees, and the speed below lies between 2.0 and 2.99.
  deg = ((rng.Next() % 6) + deg) - 3.0;
  double speed = (rng.Next() % 100) * 0.01 + 2.0;
  double rad = deg * 0.017444444444444446;
  return {x, y, crt_cos(rad) * speed, crt_sin(rad) * speed, homing, track};
}

double Clamp3(double v) { return v < -3.0 ? -3.0 : v > 3.0 ? 3.0 : v; }

// The homing steer, as the bullet pass has it.
void Steer(double ship_x, double ship_y, double x, double y, double* vx, double* vy) {
  // Adds a pull of 0.1 toward the ship to the velocity and then limits each axis to 3 either way.
  // The position is only read; moving the bullet is left to the caller.
  double dx = ship_x - x;
  double ang = dx == 0 ? 1.57 : crt_atan((ship_y - y) / dx);
  if (dx < 0) ang = ang + 3.14;
  *vx = Clamp3(crt_cos(ang) * 0.1 + *vx);
  *vy = Clamp3(crt_sin(ang) * 0.1 + *vy);
}

// The edges themselves count as inside, so a bullet dealt at x = width or y = height is still in
// the field.
bool Outside(double x, double y, int width, int height) { return x < 0 || y < 0 || x > width || y > height; }

// Lasting more ticks beats any saving in cost; cost only decides between plans that last equally
// long.
bool Better(int safe, double cost, int best_safe, double best_cost) {
  return safe > best_safe || (safe == best_safe && cost < best_cost);
}

}  // namespace

Autopilot::Autopilot(uint32_t tick_ms, const Tuning& tuning) : m_tickMs(tick_ms), m_tuning(tuning) {
  // Plans: one key set held for n ticks, then another to the end of the horizon.
  for (int first = 0; first < kCombos; ++first) {
    for (int n : {1, 2, 4, 8, kPlanTicks}) {
      for (int second = 0; second < kCombos; ++second) {
        // Here the first key set fills the whole horizon, so a second one would never be used and
        // a single plan is enough.
        if (n == kPlanTicks && second > 0) break;
        // Switching to the same keys equals holding them throughout, a plan that the last value of
        // n already supplies.
        if (second == first && n != kPlanTicks) continue;
        // Keys after kPlanTicks stay zero here; ScoreSecond or PickBest fills them in later.
        Plan plan{};
        for (int k = 0; k < kPlanTicks; ++k) plan.keys[k] = ComboKeys(k < n ? first : second);
        m_plans.push_back(plan);
      }
    }
  }
}

// Fills actions with the key events for this tick. A ready game gets Return pressed and released,
// a running one gets the arrow changes, and in other states the list stays empty.
void Autopilot::Decide(const CGame& game, DWORD now, std::vector<KeyAction>* actions) {
  actions->clear();
  if (game.m_nState == STATE_READY) {
    actions->push_back({true, VK_RETURN});
    actions->push_back({false, VK_RETURN});
    return;
  }
  if (game.m_nState != STATE_PLAYING) return;
  ArrowChanges(game, ChooseKeys(game, now), actions);
}

// Moves the ship with the game's own MoveShip on a scratch CGame, so the real game is not touched.
// path[from - 1] must already hold the starting state; entries from to to are written, which lets
// callers extend a path piece by piece.
void Autopilot::ShipPath(const CGame& game, const Plan& plan, int from, int to, ShipState* path) {
  // The model is reused between calls. Only the fields set below are loaded, so anything else that
  // MoveShip came to depend on would have to be copied here too.
  CGame& model = m_shipModel;
  model.m_nPlayWidth = game.m_nPlayWidth;
  model.m_nPlayHeight = game.m_nPlayHeight;
  model.m_dShipX = path[from - 1].x;
  model.m_dShipY = path[from - 1].y;
  model.m_dShipVX = path[from - 1].vx;
  model.m_dShipVY = path[from - 1].vy;
  for (int k = from; k <= to; ++k) {
    // keys[k - 1] carries the ship from path[k - 1] to path[k], hence the offset.
    model.m_nKeys = plan.keys[k - 1];
    model.MoveShip();
    path[k] = {model.m_dShipX, model.m_dShipY, model.m_dShipVX, model.m_dShipVY};
  }
}

// Plays the bullets forward for kLookahead ticks with the ship on the baseline path. It leaves
// each tick's positions in m_samples and records the nearby homing bullets with their random
// drift, so that ReplayNear can steer them again for other paths.
void Autopilot::RunBaseline(const CGame& game, DWORD now, const ShipState& start, const Plan& baseline) {
  ShipState path[kLookahead + 1];
  path[0] = start;
  ShipPath(game, baseline, 1, kLookahead, path);

  const int width = game.m_nWidth, height = game.m_nHeight;
  // Starting from a copy of the game's generator state makes the order of draws matter: two per
  // bullet in list order, then those for newly dealt bullets.
  Lcg rng{crt_rand_state()};
  std::vector<Body> bodies;
  bodies.reserve(static_cast<size_t>(game.m_listBullet.GetCount()) + 64);
  m_near.clear();
  m_isNear.clear();
  for (POSITION pos = game.m_listBullet.GetHeadPosition(); pos != NULL;) {
    const Bullet& b = game.m_listBullet.GetNext(pos);
    // The track number is the bullet's place in the starting list. It stays with the bullet when
    // others drop out, and it indexes m_isNear.
    Body body{b.x, b.y, b.vx, b.vy, b.bHoming != FALSE, static_cast<int>(bodies.size())};
    // At most kMaxNear bullets qualify, taken in list order rather than by distance. Any further
    // ones keep their baseline positions and the wider homing margin.
    bool nearby = body.homing && m_near.size() < kMaxNear && std::hypot(b.x - start.x, b.y - start.y) < kNearRadius;
    m_isNear.push_back(nearby);
    if (nearby) m_near.push_back(NearHoming{body, 0, {}});
    bodies.push_back(body);
  }
  int next_track = static_cast<int>(bodies.size());
  int target = game.m_nTargetCount;
  std::vector<Body> kept;
  kept.reserve(bodies.size() + 64);
  for (int k = 1; k <= kLookahead; ++k) {
    const double ship_x = path[k].x, ship_y = path[k].y;
    std::vector<Sample>& samples = m_samples[k];
    samples.clear();
    kept.clear();
    size_t near_index = 0;
    for (Body& b : bodies) {
      if (b.homing) Steer(ship_x, ship_y, b.x, b.y, &b.vx, &b.vy);
      b.x = b.x + b.vx;
      b.y = b.y + b.vy;
      // The position is sampled before the field check, so a bullet that leaves on this tick can
      // still hit on it.
      samples.push_back({b.x, b.y, b.track, b.homing});
      // Two separate statements fix which draw goes to which axis. The drift is added after the
      // move and so first shows in the next tick's position.
      double dvx = rng.Drift();
      double dvy = rng.Drift();
      b.vx = dvx + b.vx;
      b.vy = dvy + b.vy;
      if (k <= kPlanTicks && m_isNear[static_cast<size_t>(b.track)]) {
        // The near ones keep their order in the list, so their index only moves on.
        while (m_near[near_index].start.track != b.track) ++near_index;
        NearHoming& nearby = m_near[near_index];
        nearby.drift[k][0] = dvx;
        nearby.drift[k][1] = dvy;
        // Ends up as the last tick, within the horizon, on which this bullet was still in the
        // field.
        nearby.last_tick = k;
      }
      if (!Outside(b.x, b.y, width, height)) kept.push_back(b);
    }
    bodies.swap(kept);
    // The top-up and the growth, aimed at this path's ship.
    while (static_cast<int>(bodies.size()) < target) {
      bodies.push_back(Deal(rng, width, height, ship_x, ship_y, false, next_track++));
      // One entry per dealt bullet keeps m_isNear as long as the range of track numbers.
      m_isNear.push_back(false);
    }
    DWORD tick_now = now + static_cast<DWORD>(k - 1) * m_tickMs;
    // The target is 50 plus one for each full 2000 ms played: 9000 ms gives 4 + 50 = 54. Bullets
    // dealt for this growth are homing, while those replacing lost ones are ordinary.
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

// Groups each tick's samples by cell with a counting sort. The samples of cell c are then listed
// in items from start[c] up to, but not including, start[c + 1], so scoring only visits cells
// around the ship.
void Autopilot::BuildGrids() {
  constexpr int kCells = kCellsX * kCellsY;
  std::vector<int> fill;
  for (int k = 1; k <= kLookahead; ++k) {
    std::vector<int>& start = m_cellStart[k];
    std::vector<int>& items = m_cellItems[k];
    const std::vector<Sample>& samples = m_samples[k];
    start.assign(kCells + 1, 0);
    // Counting one slot ahead lets the running sum turn counts into offsets: cells holding 2, 0
    // and 3 samples give starts 0, 2, 2, 5.
    for (const Sample& s : samples) ++start[CellY(s.y) * kCellsX + CellX(s.x) + 1];
    for (int c = 0; c < kCells; ++c) start[c + 1] += start[c];
    items.resize(samples.size());
    // A separate copy serves as the write positions, because start must keep the offsets for later
    // lookups.
    fill.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < samples.size(); ++i) {
      const Sample& s = samples[i];
      items[static_cast<size_t>(fill[CellY(s.y) * kCellsX + CellX(s.x)]++)] = static_cast<int>(i);
    }
  }
}

// Places two points on an ellipse around the field's centre, one lap taking guide_period ticks.
// The first is where the guide will be kPlanTicks from now, the second twice as far ahead;
// PlaceCost draws plans toward them.
void Autopilot::SetGuides(const CGame& game, DWORD now) {
  // A tick length of zero is replaced by 1 to avoid dividing by zero.
  double played = static_cast<double>(now - game.m_dwStartTick) / (m_tickMs ? m_tickMs : 1);
  for (int half = 0; half < 2; ++half) {
    double phase = 2 * kPi * (played + (half + 1) * kPlanTicks) / m_tuning.guide_period;
    m_guide[half][0] = game.m_nWidth / 2.0 + m_tuning.guide_rx * crt_cos(phase);
    m_guide[half][1] = game.m_nHeight / 2.0 + m_tuning.guide_ry * crt_sin(phase);
  }
}

// Checks the path from tick from to tick to and returns the last tick before the first hit, or to
// if there is none. Danger costs are added to *cost, which is not reset, so a path can be scored
// in pieces. For ticks within kPlanTicks, ReplayNear must have just run for the same path.
int Autopilot::ScoreTicks(const CGame& game, const ShipState* path, int from, int to, double* cost) {
  const Tuning& tn = m_tuning;
  const int width = game.m_nWidth, height = game.m_nHeight;
  const double soft = tn.soft_radius;
  for (int k = from; k <= to; ++k) {
    // The hit box is 8 x 8 around (x, y + 2).
    const double cx = path[k].x, cy = path[k].y + 2.0;
    const double weight = 1.0 / (1.0 + tn.decay * k);
    const double margin_ordinary = tn.margin_ordinary + tn.margin_ordinary_growth * k;
    // Homing samples were steered at the baseline's ship, so they fit a different path less and
    // less. Their margin therefore grows with the square of the tick, up to a cap.
    const double margin_homing = std::min(tn.margin_homing + tn.margin_homing_growth * k * k, tn.margin_homing_cap);
    const bool replay_near = k <= kPlanTicks;
    bool hit = false;
    auto consider = [&](double x, double y, double margin) {
      double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
      // Both axes must overlap. With a margin of 0.25, a bullet 4.2 across and 3 down hits, while
      // one exactly 4.25 across does not.
      if (dx < 4.0 + margin && dy < 4.0 + margin) hit = true;
      // The horizontal and vertical gaps to the box are added together. The cost falls off
      // quadratically: at half of soft_radius, f is 0.5 and a quarter of the full cost remains.
      double d = std::max(dx - 4.0, 0.0) + std::max(dy - 4.0, 0.0);
      if (d < soft) {
        double f = 1.0 - d / soft;
        *cost += tn.soft_weight * weight * f * f;
      }
    };
    // The cells searched reach soft_radius beyond the hit box. A margin larger than that could
    // miss hits, so the two must be tuned together.
    int x0 = CellX(cx - 4 - soft), x1 = CellX(cx + 4 + soft);
    int y0 = CellY(cy - 4 - soft), y1 = CellY(cy + 4 + soft);
    const std::vector<int>& start = m_cellStart[k];
    const std::vector<int>& items = m_cellItems[k];
    const std::vector<Sample>& samples = m_samples[k];
    for (int gy = y0; gy <= y1; ++gy) {
      for (int gx = x0; gx <= x1; ++gx) {
        int c = gy * kCellsX + gx;
        for (int j = start[c]; j < start[c + 1]; ++j) {
          const Sample& s = samples[static_cast<size_t>(items[static_cast<size_t>(j)])];
          // These bullets are checked below at the positions replayed for this path; counting
          // their baseline samples as well would produce false hits.
          if (replay_near && m_isNear[static_cast<size_t>(s.track)]) continue;
          consider(s.x, s.y, s.homing ? margin_homing : margin_ordinary);
        }
      }
    }
    if (replay_near) {
      for (size_t i = 0; i < m_near.size(); ++i) consider(m_nearPos[i][k][0], m_nearPos[i][k][1], 0.25);
    }
    // All bullets of the tick are looked at before returning, so the cost includes the tick of the
    // hit.
    if (hit) return k - 1;
    if (tn.wall_path_weight > 0) {
      double wall = std::min(std::min(cx, width - cx), std::min(cy, height - cy));
      double f = wall < tn.wall_distance ? (tn.wall_distance - wall) / tn.wall_distance : 0.0;
      *cost += tn.wall_path_weight * weight * f * f;
    }
  }
  return to;
}

// Rates where a plan ends by how crowded it is, how near the walls and how far from the guide
// point. It does not test for hits, so callers use it only for paths that got through.
double Autopilot::PlaceCost(const CGame& game, const ShipState& at, int k, double guide_x, double guide_y) {
  const Tuning& tn = m_tuning;
  const int width = game.m_nWidth, height = game.m_nHeight;
  const double ex = at.x, ey = at.y + 2.0;
  const double room = tn.room_radius;
  int x0 = CellX(ex - room), x1 = CellX(ex + room);
  int y0 = CellY(ey - room), y1 = CellY(ey + room);
  const std::vector<int>& start = m_cellStart[k];
  const std::vector<int>& items = m_cellItems[k];
  const std::vector<Sample>& samples = m_samples[k];
  double crowd = 0.0;
  for (int gy = y0; gy <= y1; ++gy) {
    for (int gx = x0; gx <= x1; ++gx) {
      int c = gy * kCellsX + gx;
      for (int j = start[c]; j < start[c + 1]; ++j) {
        const Sample& s = samples[static_cast<size_t>(items[static_cast<size_t>(j)])];
        double d = std::hypot(s.x - ex, s.y - ey);
        if (d < room) {
          double f = 1.0 - d / room;
          crowd += f * f;
        }
      }
    }
  }
  double wall = std::min(std::min(ex, width - ex), std::min(ey, height - ey));
  double f = wall < tn.wall_distance ? (tn.wall_distance - wall) / tn.wall_distance : 0.0;
  // Distance counts in units of 100 pixels, squared: 50 pixels away costs a quarter of
  // guide_weight.
  double g = std::hypot(ex - guide_x, ey - guide_y) / 100.0;
  return tn.crowd_weight * crowd + tn.wall_weight * f * f + tn.guide_weight * g * g;
}

// Steers the recorded homing bullets along this path. nearby holds their state after tick from - 1
// and is advanced to tick to, so a search can continue from it. The positions go into the shared
// m_nearPos, which the next replay overwrites.
void Autopilot::ReplayNear(const ShipState* path, int from, int to, Body* nearby) {
  for (size_t i = 0; i < m_near.size(); ++i) {
    Body& b = nearby[i];
    for (int k = from; k <= to; ++k) {
      if (k > m_near[i].last_tick) {  // gone from the field in the baseline
        // Far enough outside the field that the bullet neither hits nor adds to the cost.
        m_nearPos[i][k][0] = m_nearPos[i][k][1] = -1000;
        continue;
      }
      // Steer, move, record, then drift, in the same order as RunBaseline. Reusing the recorded
      // drift means a path equal to the baseline gives the same bullet positions.
      Steer(path[k].x, path[k].y, b.x, b.y, &b.vx, &b.vy);
      b.x = b.x + b.vx;
      b.y = b.y + b.vy;
      m_nearPos[i][k][0] = b.x;
      m_nearPos[i][k][1] = b.y;
      b.vx = m_near[i].drift[k][0] + b.vx;
      b.vy = m_near[i].drift[k][1] + b.vy;
    }
  }
}

void Autopilot::ScoreFirst(const CGame& game, const ShipState& ship, Candidate* c) {
  ShipState path[kPlanTicks + 1];
  path[0] = ship;
  ShipPath(game, c->plan, 1, kPlanTicks, path);
  Body nearby[kMaxNear];
  for (size_t i = 0; i < m_near.size(); ++i) nearby[i] = m_near[i].start;
  ReplayNear(path, 1, kPlanTicks, nearby);
  c->cost = 0.0;
  c->safe = ScoreTicks(game, path, 1, kPlanTicks, &c->cost);
  // Only plans that survive the horizon get the place cost. Better compares costs only at equal
  // safe, so this never mixes the two kinds.
  if (c->safe == kPlanTicks) c->cost += PlaceCost(game, path[kPlanTicks], kPlanTicks, m_guide[0][0], m_guide[0][1]);
}

// Keeps the plan's first kPlanTicks keys and tries each of the nine key sets held for the rest of
// the lookahead. The cheapest ending is stored in the plan, and its weighted cost is added to form
// total.
void Autopilot::ScoreSecond(const CGame& game, const ShipState& ship, Candidate* c) {
  ShipState path[kLookahead + 1];
  path[0] = ship;
  ShipPath(game, c->plan, 1, kPlanTicks, path);
  int best_safe = -1;
  double best_cost = 0.0;
  int best_combo = 0;
  for (int combo = 0; combo < kCombos; ++combo) {
    for (int k = kPlanTicks; k < kLookahead; ++k) c->plan.keys[k] = ComboKeys(combo);
    // Only the second half is recomputed; every combo continues from the same path[kPlanTicks].
    ShipPath(game, c->plan, kPlanTicks + 1, kLookahead, path);
    double cost = 0.0;
    int safe = ScoreTicks(game, path, kPlanTicks + 1, kLookahead, &cost);
    if (safe == kLookahead) cost += PlaceCost(game, path[kLookahead], kLookahead, m_guide[1][0], m_guide[1][1]);
    // A hit foreseen in the second half weighs as a cost: it is further off, and less sure.
    cost += m_tuning.second_hit_cost * (kLookahead - safe);
    if (best_safe < 0 || cost < best_cost) {
      best_safe = safe;
      best_cost = cost;
      best_combo = combo;
    }
  }
  // The loop leaves the last combo tried in the plan, so the best one has to be written back.
  for (int k = kPlanTicks; k < kLookahead; ++k) c->plan.keys[k] = ComboKeys(best_combo);
  c->safe2 = best_safe;
  c->total = c->cost + m_tuning.second_weight * best_cost;
}

void Autopilot::AddEscapePlans(const CGame& game, const ShipState& ship, int parts) {
  // Every sequence of `parts` key sets, each held for an equal share of the horizon,
  // searched depth first: a sequence whose opening already hits is dropped with all the
  // sequences that begin the same way. Those that get through become candidates.
  struct Level {
    // Level d holds the ship and bullets after d parts, so stepping back to another key set needs
    // no recomputation.
    ShipState path[kPlanTicks + 1];
    Body nearby[kMaxNear];
    double cost;
  };
  std::vector<Level> levels(static_cast<size_t>(parts) + 1);
  levels[0].path[0] = ship;
  for (size_t i = 0; i < m_near.size(); ++i) levels[0].nearby[i] = m_near[i].start;
  levels[0].cost = 0.0;
  Plan plan{};
  int combo[8] = {};
  int depth = 0;
  // Starting at -1 makes the increment at the top of the loop begin with combo 0.
  combo[0] = -1;
  while (depth >= 0) {
    // All key sets at this depth are used up, so the search goes back and moves the part before it
    // on to its next one.
    if (++combo[depth] == kCombos) {
      --depth;
      continue;
    }
    // Integer division spreads uneven shares without gaps: 16 ticks in 3 parts would give 1 to 5,
    // 6 to 10 and 11 to 16.
    const int from = depth * kPlanTicks / parts + 1, to = (depth + 1) * kPlanTicks / parts;
    Level& up = levels[static_cast<size_t>(depth)];
    Level& here = levels[static_cast<size_t>(depth) + 1];
    for (int k = from; k <= to; ++k) plan.keys[k - 1] = ComboKeys(combo[depth]);
    // Copies entries 0 to from - 1, the last of which is the state ShipPath starts from.
    std::copy(up.path, up.path + from, here.path);
    ShipPath(game, plan, from, to, here.path);
    std::copy(up.nearby, up.nearby + m_near.size(), here.nearby);
    ReplayNear(here.path, from, to, here.nearby);
    here.cost = up.cost;
    // A hit within this part abandons the branch, and the loop goes on with the next key set at
    // the same depth.
    if (ScoreTicks(game, here.path, from, to, &here.cost) < to) continue;
    if (depth + 1 < parts) {
      combo[++depth] = -1;
      continue;
    }
    Candidate c{plan, kPlanTicks, here.cost};
    c.cost += PlaceCost(game, here.path[kPlanTicks], kPlanTicks, m_guide[0][0], m_guide[0][1]);
    m_candidates.push_back(c);
  }
}

// Sorts m_candidates in place and returns a pointer into it, valid only until the vector is
// changed. The list must not be empty.
const Autopilot::Candidate* Autopilot::PickBest(const CGame& game, const ShipState& ship) {
  std::sort(m_candidates.begin(), m_candidates.end(),
            [](const Candidate& a, const Candidate& b) { return Better(a.safe, a.cost, b.safe, b.cost); });
  Candidate* best = &m_candidates[0];
  if (best->safe < kPlanTicks) {
    // Nothing gets through the horizon: the plan that lasts longest, its last keys held.
    for (int k = kPlanTicks; k < kLookahead; ++k) best->plan.keys[k] = best->plan.keys[kPlanTicks - 1];
    best->safe2 = best->safe;
    return best;
  }
  // The cheapest plans that get through the horizon are looked at further.
  size_t n = std::min(m_candidates.size(), static_cast<size_t>(m_tuning.second_candidates));
  // The list is sorted, so the first plan that fails to reach the horizon ends the loop.
  for (size_t i = 0; i < n && m_candidates[i].safe == kPlanTicks; ++i) {
    ScoreSecond(game, ship, &m_candidates[i]);
    if (i == 0 || m_candidates[i].total < best->total) best = &m_candidates[i];
  }
  return best;
}

int Autopilot::ChooseKeys(const CGame& game, DWORD now) {
  ShipState ship{game.m_dShipX, game.m_dShipY, game.m_dShipVX, game.m_dShipVY};
  // The previous plan, one tick on, is the path the bullets are predicted along.
  Plan baseline;
  // The first keys of the previous plan have been used, so the rest move up by one and the last
  // set is repeated to fill the end.
  for (int k = 0; k < kLookahead; ++k) baseline.keys[k] = m_previous.keys[std::min(k + 1, kLookahead - 1)];
  RunBaseline(game, now, ship, baseline);
  BuildGrids();
  SetGuides(game, now);

  m_candidates.clear();
  // The continued plan competes with the fixed ones, so a good earlier choice can be kept. It also
  // ensures that PickBest has a candidate.
  m_candidates.push_back({baseline});
  for (const Plan& plan : m_plans) m_candidates.push_back({plan});
  for (Candidate& c : m_candidates) ScoreFirst(game, ship, &c);
  const Candidate* best = PickBest(game, ship);
  // A hit foreseen within the lookahead: wider searches of the horizon, the widest only
  // when the narrower one finds no way through.
  for (int parts = 3; parts <= 4 && best->safe2 < m_tuning.escape_within; ++parts) {
    // Adding candidates may move the vector's storage, so best must be picked again before it is
    // used.
    AddEscapePlans(game, ship, parts);
    best = PickBest(game, ship);
  }
  m_previous = best->plan;
  // Only the first tick's keys are played; the rest of the plan becomes the next call's baseline.
  return m_previous.keys[0];
}

// Compares the wanted arrows with those the game holds and appends only the differences, so a key
// that stays down or up causes no event.
void ArrowChanges(const CGame& game, int keys, std::vector<Autopilot::KeyAction>* actions) {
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

void PressKeys(CGame& game, const std::vector<Autopilot::KeyAction>& actions) {
  for (const Autopilot::KeyAction& a : actions) {
    if (a.down) {
      game.OnKeyDown(a.vk);
    } else {
      game.OnKeyUp(a.vk);
    }
  }
}
