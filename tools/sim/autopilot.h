// The autopilot of pellux-sim: a player that starts the game and steers the ship away
// from the bullets, through the same OnKeyDown/OnKeyUp calls a player's keys make.
//
// It plans with a model of the play tick. The model reads the game's state, the
// generator's state included, and replays the rules on copies, so it knows where the
// bullets will drift; it never draws from the game's generator and never writes to the
// game. Each tick it scores a family of key plans over a short horizon, looks further
// ahead from the best of them, and presses the first keys of the winner.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game.h"

// A bullet as the model steps it; track names the bullet across the lookahead.
struct AutopilotBody {
  double x, y, vx, vy;
  bool homing;
  int track;
};

class Autopilot {
 public:
  struct KeyAction {
    bool down;
    UINT vk;
  };
  // Where a bullet's centre is after its move in a tick of the lookahead.
  struct Sample {
    double x, y;
    int track;  // which bullet
    bool homing;
  };

  static constexpr int kPlanTicks = 16;   // the horizon of a plan
  static constexpr int kLookahead = 32;   // how far the model predicts
  static constexpr size_t kMaxNear = 64;  // homing bullets replayed exactly along each plan

  // The weights of a plan's cost. The defaults are what the soak runs were tuned with.
  struct Tuning {
    double soft_radius = 14.0;  // clearance kept around the hit box, pixels
    double soft_weight = 1.0;
    double decay = 0.2;         // later ticks count less
    double room_radius = 48.0;  // crowding around where a plan ends
    double crowd_weight = 0.05;
    double wall_distance = 80.0;    // walls closer than this cost
    double wall_weight = 1.0;       // where the plan ends
    double wall_path_weight = 4.0;  // along the whole plan
    // A point going round an ellipse about the centre, which the plan's end is drawn to:
    // bullets are aimed where the ship was, so a ship that keeps moving meets fewer.
    double guide_weight = 60.0;
    double guide_rx = 130.0;
    double guide_ry = 90.0;
    double guide_period = 230.0;    // ticks a round
    double second_weight = 0.5;     // the second half of the lookahead against the first
    int second_candidates = 16;     // plans looked at further
    double second_hit_cost = 0.5;   // for each tick of the second half lost to a hit
    int escape_within = 28;         // a wider search when a hit is foreseen before this tick
    double margin_ordinary = 0.25;  // safety added to the hit box, growing per tick
    double margin_ordinary_growth = 0.01;
    double margin_homing = 0.5;
    double margin_homing_growth = 0.03;  // per tick squared
    double margin_homing_cap = 3.0;
  };

  explicit Autopilot(uint32_t tick_ms) : Autopilot(tick_ms, Tuning()) {}
  Autopilot(uint32_t tick_ms, const Tuning& tuning);

  // The key presses and releases to make before this tick's Update. now is what
  // the game's clock reads during the tick.
  void Decide(const CGame& game, DWORD now, std::vector<KeyAction>* actions);

  // The model's prediction from the last Decide, for ticks 1..kLookahead (1 is the tick
  // about to run), made along the ship's path of the previous plan.
  const std::vector<Sample>& Predicted(int k) const { return m_samples[k]; }
  // The generator's state the model expects after tick k.
  uint32_t PredictedRandState(int k) const { return m_randAfter[k]; }

 private:
  using Body = AutopilotBody;
  struct ShipState {
    double x, y, vx, vy;
  };
  struct Plan {
    int keys[kLookahead];
  };
  // A homing bullet near the ship, replayed exactly along every plan.
  struct NearHoming {
    Body start;
    int last_tick;  // the last tick it is stepped in the baseline
    double drift[kPlanTicks + 1][2];
  };
  struct Candidate {
    Plan plan;
    int safe = 0;  // the last tick of the horizon without a hit
    double cost = 0.0;
    int safe2 = 0;       // the same over the lookahead, with the best continuation
    double total = 0.0;  // cost with the continuation's share
  };

  int ChooseKeys(const CGame& game, DWORD now);
  void RunBaseline(const CGame& game, DWORD now, const ShipState& ship, const Plan& baseline);
  void BuildGrids();
  void SetGuides(const CGame& game, DWORD now);
  // Fills path[from..to] from path[from - 1] with the plan's keys.
  void ShipPath(const CGame& game, const Plan& plan, int from, int to, ShipState* path);
  // Ticks from..to of a path: the last tick without a hit, and the cost of nearness.
  int ScoreTicks(const CGame& game, const ShipState* path, int from, int to, double* cost);
  // The cost of where a path stands at tick k: crowding, walls, the guide.
  double PlaceCost(const CGame& game, const ShipState& at, int k, double guide_x, double guide_y);
  // Replays the near homing bullets from their states in nearby along path[from..to].
  void ReplayNear(const ShipState* path, int from, int to, Body* nearby);
  void ScoreFirst(const CGame& game, const ShipState& ship, Candidate* c);
  void ScoreSecond(const CGame& game, const ShipState& ship, Candidate* c);
  void AddEscapePlans(const CGame& game, const ShipState& ship, int parts);
  const Candidate* PickBest(const CGame& game, const ShipState& ship);

  uint32_t m_tickMs;
  Tuning m_tuning;
  CGame m_shipModel;  // the real ship step, run on copies of the ship's state
  Plan m_previous{};
  std::vector<Plan> m_plans;
  std::vector<Candidate> m_candidates;
  double m_guide[2][2] = {};  // where the guide is at the end of each half

  std::vector<Sample> m_samples[kLookahead + 1];
  uint32_t m_randAfter[kLookahead + 1] = {};
  std::vector<NearHoming> m_near;
  std::vector<bool> m_isNear;  // by track
  double m_nearPos[kMaxNear][kPlanTicks + 1][2];

  // Per tick, the samples bucketed into cells of the field.
  std::vector<int> m_cellStart[kLookahead + 1];
  std::vector<int> m_cellItems[kLookahead + 1];
};

// Appends the presses and releases that take the arrows the game holds to those of keys
// (KEY_ bits): left, right, up, down, only the arrows that change.
void ArrowChanges(const CGame& game, int keys, std::vector<Autopilot::KeyAction>* actions);

// Hands the autopilot's keys to the game as a player's presses and releases, in order.
void PressKeys(CGame& game, const std::vector<Autopilot::KeyAction>& actions);
