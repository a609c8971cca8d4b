// The autopilot of pellux-sim: a player that starts the game and steers the ship away
// from the bullets, through the same OnKeyDown/OnKeyUp calls a player's keys make.
//
// It plans over a short horizon with a model of the play tick. The model reads the
// game's state, the generator's state included, and replays the rules on copies, so it
// knows where the bullets will drift; it never draws from the game's generator and never
// writes to the game.
#pragma once

#include <cstdint>
#include <vector>

#include "game/game.h"

// A bullet as the model steps it; track names the bullet across the horizon.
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
  // Where a bullet's centre is after its move in a tick of the horizon.
  struct Sample {
    double x, y;
    int track;  // which bullet
    bool homing;
  };

  static constexpr int kHorizon = 16;

  explicit Autopilot(uint32_t tick_ms);

  // The key presses and releases to make before this tick's Update. now is what
  // GetTickCount() reads during the tick.
  void Decide(const CGame& game, DWORD now, std::vector<KeyAction>* actions);

  // The model's prediction from the last Decide, for ticks 1..kHorizon (1 is the tick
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
    int keys[kHorizon];
  };
  // A homing bullet near the ship, replayed exactly for every plan.
  struct NearHoming {
    Body start;
    int last_tick;  // the last tick it is stepped in the baseline
    double drift[kHorizon + 1][2];
  };

  int ChooseKeys(const CGame& game, DWORD now);
  void RunBaseline(const CGame& game, DWORD now, const ShipState& ship);
  void BuildGrids();
  void ShipPath(const CGame& game, const ShipState& ship, const Plan& plan, ShipState* path);
  // Ticks survived (kHorizon + 1 for all of them) and a cost; lower cost is safer.
  void Score(const CGame& game, const ShipState* path, int* survived, double* cost);

  uint32_t m_tickMs;
  CGame m_shipModel;  // the real ship step, run on copies of the ship's state
  Plan m_previous{};
  std::vector<Plan> m_plans;

  std::vector<Sample> m_samples[kHorizon + 1];
  uint32_t m_randAfter[kHorizon + 1] = {};
  std::vector<NearHoming> m_near;
  std::vector<bool> m_isNear;  // by track

  // Per tick, the samples bucketed into cells of the field.
  std::vector<int> m_cellStart[kHorizon + 1];
  std::vector<int> m_cellItems[kHorizon + 1];
};
