#include "ship_model.h"

#include <algorithm>
#include <cmath>

namespace {

struct Vec2 {
  double x, y;
};

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double SmoothStep(double e0, double e1, double v) {
  double t = Clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Distance from the outline of a convex polygon (corners in either winding), positive
// inside. Exact inside, which is all the bevels need.
template <int N>
double InsideDistance(const Vec2 (&p)[N], double x, double y) {
  double area = 0;
  for (int i = 0; i < N; ++i) area += p[i].x * p[(i + 1) % N].y - p[(i + 1) % N].x * p[i].y;
  const double sign = area > 0 ? 1 : -1;
  double d = 1e9;
  for (int i = 0; i < N; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % N];
    const double ex = b.x - a.x, ey = b.y - a.y;
    const double len = std::hypot(ex, ey);
    d = std::min(d, sign * (ex * (y - a.y) - ey * (x - a.x)) / len);
  }
  return d;
}

// A plate with bevelled edges: full thickness a bevel's width inside its outline.
double Plate(double inside, double thickness, double bevel) {
  return inside <= 0 ? 0 : thickness * SmoothStep(0, bevel, inside);
}

void Keep(ShipPoint& best, double z, Material m) {
  if (z > best.z) best = {z, m};
}

// The fuselage: a rounded body from the nose back to the engines.
double FuselageHalfWidth(double y) {
  if (y < -4.8 || y > 6.3) return 0;
  if (y < -2.5) return 1.3 * std::sqrt((y + 4.8) / 2.3);
  if (y < 2.0) return 1.3 + 0.35 * (y + 2.5) / 4.5;
  return 1.65 - 0.5 * (y - 2.0) / 4.3;
}

double Fuselage(double x, double y) {
  const double w = FuselageHalfWidth(y);
  if (w <= 0 || std::fabs(x) >= w) return 0;
  const double across = 1 - (x / w) * (x / w);
  const double nose = std::sqrt(Clamp01((y + 4.9) / 2.2));
  const double tail = SmoothStep(6.3, 5.6, y);
  const double edge = SmoothStep(0, 0.35, w - std::fabs(x));
  return (0.3 * edge + 0.95 * across * nose) * tail;
}

// The canopy: a glass bubble on the fuselage ahead of the wings.
double Canopy(double x, double y) {
  const double u = x / 0.85, v = (y + 1.3) / 1.75;
  const double r2 = u * u + v * v;
  return r2 >= 1 ? 0 : 0.55 * (1 - r2);
}

}  // namespace

ShipPoint ShipAt(double x, double y) {
  const double ax = std::fabs(x);  // the ship is symmetric
  ShipPoint best;

  // Wings, swept back, with a red band across each.
  static const Vec2 wing[] = {{0.9, -1.0}, {6.6, 2.9}, {6.9, 4.3}, {0.9, 4.7}};
  if (double z = Plate(InsideDistance(wing, ax, y), 0.34, 0.55); z > 0) {
    const bool band = ax > 3.7 && ax < 4.85;
    Keep(best, z, band ? Material::kRed : Material::kHull);
  }

  // Shoulders joining the prongs to the body.
  static const Vec2 shoulder[] = {{0.9, -2.9}, {2.5, -2.4}, {2.75, 0.6}, {0.9, 0.6}};
  Keep(best, Plate(InsideDistance(shoulder, ax, y), 0.45, 0.45), Material::kHull);

  // Two short prongs at the front with red tips.
  {
    const double cx = 2.35, half = 0.62, tip = -7.1;
    double w = y < tip ? 0 : half * std::sqrt(Clamp01((y - tip) / 0.55));
    if (y > 0.0) w = 0;
    const double d = w - std::fabs(ax - cx);
    if (d > 0) {
      const double across = 1 - ((ax - cx) / w) * ((ax - cx) / w);
      const double z = 0.25 * SmoothStep(0, 0.3, d) + 0.4 * across;
      Keep(best, z, y < -5.4 ? Material::kRed : Material::kHull);
    }
  }

  // The tail plane, white.
  static const Vec2 tail[] = {{0.6, 3.9}, {3.1, 5.7}, {3.2, 6.7}, {0.6, 6.7}};
  Keep(best, Plate(InsideDistance(tail, ax, y), 0.4, 0.4), Material::kHull);

  // Body and canopy on top.
  if (double f = Fuselage(x, y); f > 0) {
    const double c = Canopy(x, y);
    Keep(best, f + c, c > 0.03 ? Material::kGlass : Material::kHull);
  }

  // Engine nozzles at the back.
  {
    const double d = 0.42 - std::fabs(ax - kNozzleX);
    if (d > 0 && y > 5.7 && y < kNozzleY) {
      const double z = 0.2 + 0.3 * SmoothStep(0, 0.25, d) * SmoothStep(kNozzleY, kNozzleY - 0.3, y);
      Keep(best, z, Material::kMetal);
    }
  }
  return best;
}
