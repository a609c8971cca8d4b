// The ship as a height field over its own ground plane: what lies at a point of its
// top view, in pixels, x to the right, y toward the tail, origin at the hull's centre.
#pragma once

enum class Material { kNone, kHull, kRed, kGlass, kMetal };

struct ShipPoint {
  double z = 0;  // height above the plane; 0 outside the ship
  Material material = Material::kNone;
};

ShipPoint ShipAt(double x, double y);

// The engine nozzles' exits (where the exhaust glow starts), left and right.
constexpr double kNozzleX = 0.75;
constexpr double kNozzleY = 6.9;
constexpr double kNozzleZ = 0.35;
